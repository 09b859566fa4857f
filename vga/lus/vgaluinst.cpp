// The LU, partner and mode dialogs: their registry rows, callbacks and the
// requests that open them, installed at start-up.
#include "vga/lus/vgaluinst.h"

#include "vga/lus/vgalu32a.h"
#include "vga/lus/vgalu32d.h"
#include "vga/lus/vgalulud.h"
#include "vga/lus/vgaremnd.h"
#include "vga/lus/vgamdsls.h"
#include "vga/lus/vgamoded.h"
#include "vga/lus/vgamodew.h"
#include "vga/lus/vgaplud.h"
#include "vga/lus/vgapoold.h"
#include "vga/lus/vgapoolw.h"
#include "vga/lus/vgalu62d.h"
#include "vga/lus/vgaactsd.h"
#include "vga/lus/vgadslud.h"

void vga_install_lus() {
  // Each dialog of this folder adds its install call here.
  vga_install_rem_node_dialog();
  vga_install_lu03_dialog();
  vga_install_lu32_adv_dialog();
  vga_install_mode_window();
  vga_install_mode_dialog();
  vga_install_sess_limit_dialog();
  vga_install_pool_window();
  vga_install_pool_dialog();
  vga_install_plu_def_dialog();
  vga_install_lulud_dialog();
  vga_install_lulua_dialog();
  vga_install_lu62_dialog();
  vga_install_lu62_adv_dialog();
  vga_install_acts_dialog();
  vga_install_down_lu_dialog();
}
