# Compiles the dialog layouts, uil/xombdlg.uil, into ${CMAKE_BINARY_DIR}/uid/xombdlg.uid.
# The same run writes the compiler's listing with the records it put into the
# file (xombdlg.lis), which the layout test reads.  A UIL error stops the build:
# uil exits with 1 and writes no file, and the old file is removed first so that
# it cannot stand in for the new one.
find_program(XOMB_UIL_COMPILER uil REQUIRED)

set(XOMB_UID_BUILD_DIR "${CMAKE_BINARY_DIR}/uid")
set(XOMBDLG_UID "${XOMB_UID_BUILD_DIR}/xombdlg.uid")
set(XOMBDLG_LISTING "${XOMB_UID_BUILD_DIR}/xombdlg.lis")
set(XOMBDLG_SOURCE "${CMAKE_CURRENT_LIST_DIR}/xombdlg.uil")

add_custom_command(
  OUTPUT ${XOMBDLG_UID} ${XOMBDLG_LISTING}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${XOMB_UID_BUILD_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${XOMBDLG_UID} ${XOMBDLG_LISTING}
  COMMAND ${XOMB_UIL_COMPILER} -I${CMAKE_CURRENT_LIST_DIR} -o ${XOMBDLG_UID} -v ${XOMBDLG_LISTING} -m ${XOMBDLG_SOURCE}
  DEPENDS ${XOMBDLG_SOURCE}
  COMMENT "Compiling the dialog layouts (xombdlg.uil)"
  VERBATIM)
add_custom_target(uid_dialogs ALL DEPENDS ${XOMBDLG_UID})
