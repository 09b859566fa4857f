// The service, security and user dialogs: their registry rows, callbacks and
// the requests that open them, installed at start-up.
#include "vga/services/vgasvinst.h"

#include "vga/services/vgaapdfd.h"
#include "vga/services/vgaclscd.h"
#include "vga/services/vgaclscw.h"
#include "vga/services/vgacpicd.h"
#include "vga/services/vgacpicw.h"
#include "vga/services/vgarjew.h"
#include "vga/services/vgass32d.h"
#include "vga/services/vgasald.h"
#include "vga/services/vgaslscw.h"
#include "vga/services/vgass52d.h"
#include "vga/services/vgamisw.h"
#include "vga/services/vgatnasd.h"
#include "vga/services/vgatnd.h"
#include "vga/services/vgatnrdd.h"
#include "vga/services/vgatnw.h"
#include "vga/services/vgatndfd.h"
#include "vga/services/vgatnexl.h"
#include "vga/services/vgatnslp.h"
#include "vga/services/vgatnsls.h"
#include "vga/services/vgatnssl.h"
#include "vga/services/vgatpd.h"
#include "vga/services/vgatpld.h"
#include "vga/services/vgatpw.h"
#include "vga/services/vgauserd.h"
#include "vga/services/vgauserw.h"
#include "vga/services/vgaustad.h"
#include "vga/windows/vganodecm.h"

namespace {
// The TN server window's settings entries open the node-wide dialogs.
NB_USHORT open_tn_defaults(const VGA_NODEW_OPEN_REQUEST &r) { return vga_display_tn_defaults_dialog(r.node); }
// These adapters give the open table one signature and pass on the node alone. The request's
// record and copy flag are dropped, since the dialogs are settings of the node and not entries in
// a list.
NB_USHORT open_tn_express_logon(const VGA_NODEW_OPEN_REQUEST &r) { return vga_display_tn_exl_dialog(r.node); }
NB_USHORT open_tn_ssl(const VGA_NODEW_OPEN_REQUEST &r) { return vga_display_tn_ssl_dialog(r.node); }
NB_USHORT open_tn_slp(const VGA_NODEW_OPEN_REQUEST &r) { return vga_display_tn_slp_dialog(r.node); }
// The Mistra window opens the node's APPC-over-IP defaults.
NB_USHORT open_appcip_defaults(const VGA_NODEW_OPEN_REQUEST &r) { return vga_display_mistra_appcip_dialog(r.node); }
}  // namespace

// Runs in two parts: first the install call of each window and dialog, then the open procedures
// for the five node-wide settings dialogs. A new dialog needs its install call here, and also a
// line in the second part if it is opened by a request and doesn't register for that itself.
void vga_install_services() {
  // Each dialog of this folder adds its install call here.
  vga_install_tp_window();
  vga_install_tp_dialog();
  vga_install_tp_load_dialog();
  vga_install_cpic_window();
  vga_install_cpic_dialog();
  vga_install_user_window();
  vga_install_user_dialog();
  vga_install_5250_session_dialog();
  vga_install_3270_session_dialog();
  vga_install_user_status_dialog();
  vga_install_rje_dialog();
  vga_install_rje_window();
  vga_install_tn_window();
  vga_install_tn_dialog();
  // This call also registers the dialog's own open procedure, for VGA_NODEW_OPEN_TN_ASSOC, which
  // is why that request has no line in the list below.
  vga_install_tn_assoc_dialog();
  vga_install_tn_redirect_dialog();
  vga_install_cl_security_window();
  vga_install_cl_security_dialog();
  vga_install_access_list_dialog();
  vga_install_sl_security_window();
  vga_install_mistra_appcip_dialog();
  vga_install_tn_defaults_dialog();
  vga_install_tn_ssl_dialog();
  vga_install_tn_exl_dialog();
  vga_install_tn_slp_dialog();
  vga_install_tnsls_dialog();
  vga_install_mistra_window();
  // Each id is paired with the adapter above that unpacks the request. A procedure registered
  // under a wrong id would still compile, as the adapters share one signature.
  vga_set_open_proc(VGA_NODEW_OPEN_TN_DEFAULTS, open_tn_defaults);
  vga_set_open_proc(VGA_NODEW_OPEN_TN_EXPRESS_LOGON, open_tn_express_logon);
  vga_set_open_proc(VGA_NODEW_OPEN_TN_SSL, open_tn_ssl);
  vga_set_open_proc(VGA_NODEW_OPEN_TN_SLP, open_tn_slp);
  vga_set_open_proc(VGA_NODEW_OPEN_MISTRA_APPCIP_DEFAULTS, open_appcip_defaults);
}
