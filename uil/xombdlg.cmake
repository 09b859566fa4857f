# Compiles the dialog layouts, uil/xombdlg.uil and the window and dialog files
# it includes (uil/dialogs/*.uil), into ${CMAKE_BINARY_DIR}/uid/xombdlg.uid.
# The same run writes the compiler's listing with the records it put into the
# file (xombdlg.lis), which the layout test reads.  A UIL error stops the build:
# uil exits with 1 and writes no file, and the old file is removed first so that
# it cannot stand in for the new one.
#
# The .uid depends on every file of uil/dialogs/: changing one recompiles it,
# and adding or removing one makes CMake look at the folder again.
find_program(XOMB_UIL_COMPILER uil REQUIRED)

set(XOMB_UID_BUILD_DIR "${CMAKE_BINARY_DIR}/uid")
set(XOMBDLG_UID "${XOMB_UID_BUILD_DIR}/xombdlg.uid")
set(XOMBDLG_LISTING "${XOMB_UID_BUILD_DIR}/xombdlg.lis")
set(XOMBDLG_SOURCE "${CMAKE_CURRENT_LIST_DIR}/xombdlg.uil")
file(GLOB XOMBDLG_INCLUDED CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/dialogs/*.uil")

add_custom_command(
  OUTPUT ${XOMBDLG_UID} ${XOMBDLG_LISTING}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${XOMB_UID_BUILD_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${XOMBDLG_UID} ${XOMBDLG_LISTING}
  COMMAND ${XOMB_UIL_COMPILER} -I${CMAKE_CURRENT_LIST_DIR} -o ${XOMBDLG_UID} -v ${XOMBDLG_LISTING} -m ${XOMBDLG_SOURCE}
  DEPENDS ${XOMBDLG_SOURCE} ${XOMBDLG_INCLUDED}
  COMMENT "Compiling the dialog layouts (xombdlg.uil)"
  VERBATIM)
add_custom_target(uid_dialogs ALL DEPENDS ${XOMBDLG_UID})
