// The node window in the running program over the sample domain: its panes
// over the node's records, the text and icon of every line, the command
// states after presses on lines, and the toolbar's help in the message bar.
#include <gtest/gtest.h>

#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/base/nba.h"
#include "tests/harness/appfixture.h"
#include "tests/harness/apptest.h"
#include "tests/harness/xombtest.h"
#include "vga/frame/vgadlg.h"
#include "vga/lus/vgapoolw.h"
#include "vga/store/vgads.h"
#include "vga/windows/vganodei.h"
#include "vga/verbs/vganofdm.h"
#include "vga/windows/vgawin.h"

namespace {
// ---------------------------------------------------------------- the program
class NodeWindow : public RunningProgram {
 protected:
  // GoogleTest calls this once for the whole suite, not before each test, so the tests share one
  // running program and one set of records. A test that changes a node's state or a port's bytes
  // must put them back, or later tests read the changed values.
  static void SetUpTestSuite() { start(); }
};

// ---------------------------------------------------------------- lines
std::set<void *> records_of(VGA_VIEWER_ROOT *root) {
  // The set drops order and duplicates, so it answers whether a record has a line in the pane, not
  // where the line stands. Order is checked separately with children_of().
  std::set<void *> out;
  for (VGA_VIEWER_ITEM *item : all_lines(root)) out.insert(item->data);
  return out;
}
// The program's own descriptor table picks the icon, indexed by the line's type; expected_icon()
// works out the same answer from the record alone, and the two are compared.
int line_icon(const VGA_VIEWER_ITEM *item) { return gvga_viewer_desc[item->type].choose_icon(item->data); }

// ---------------------------------------------------------------- what a line should say
// The message of a line and its values, straight from the records' bytes.
struct Expected {
  // Stays 0 with an empty text when expected_line() meets a type it does not handle.
  NB_USHORT message = 0;
  std::string text;
};
// The expected text is built with the program's own message catalogue and formatter, so a reworded
// message does not break the tests; they check which message is chosen and which values go in. The
// arguments must follow the kinds exactly: a two-letter kind takes a length and then a pointer,
// while "s", "i" and "l" take one value. For "ea s" that is 8, name, description.
std::string format(NB_USHORT m, const char *kinds, ...) {
  char out[VGA_VIEWER_TEXT_BUFFER_SIZE];
  va_list args;
  va_start(args, kinds);
  vga_print_msg_va(out, VGA_VIEWER_MAX_TEXT_LENGTH + 1, vga_msg(m), kinds, args);
  va_end(args);
  return out;
}
// A description that fills its 32 bytes has no terminator, so the length is tested before the byte
// is read. A shorter one ends at its first zero byte.
std::string desc32(const unsigned char *p) {
  std::string s;
  for (int i = 0; i < 32 && p[i]; ++i) s += static_cast<char>(p[i]);
  return s;
}
// The session-count text in a 131-byte buffer, as the "ca" and "cs" kinds of
// length 130 read it.
std::string count_text(NB_ULONG n) {
  // Zero and one have messages of their own: 0 gives 871, 1 gives 872, and 5 gives 870 with 5
  // filled in.
  std::string text = format(n == 0 ? 871 : n == 1 ? 872 : 870, "l", n);
  // The callers pass 130 as the length along with c_str(), so that many bytes must be readable. A
  // short text is filled up with zeros and a longer one would be cut.
  text.resize(130, '\0');
  return text;
}
// Fills the count's place in a message when the line shows no count. A plain "" holds a single
// byte, while the calls pass a length of 130 with this pointer.
const char kEmpty[131] = {0};

// Works out message and text from the record's raw bytes, without asking the code that draws the
// line. Within a case the order of the tests is the rule itself: the first condition that holds
// decides the message, so moving a branch changes what the test demands.
Expected expected_line(const VGA_VIEWER_ITEM *item, VGA_NODE *node) {
  Expected e;
  // Sets message and text together in the captured e. Where a return reads "put(...), e", the
  // comma runs put() first and then returns the filled e.
  auto put = [&](NB_USHORT m, std::string t) {
    e.message = m;
    e.text = std::move(t);
  };
  switch (item->type) {
    case 2: {
      auto *port = static_cast<VGA_PORT *>(item->data);
      // The two placeholder ports are recognised by address before any state byte is looked at;
      // their messages take no values.
      if (port == node->dlur_fake_port) return put(232, format(232, "")), e;
      if (port == node->primary_line_fake_port) return put(233, format(233, "")), e;
      // at() throws for a state that is not listed, so a port in an unexpected state fails the
      // test instead of being compared with some default message.
      const std::map<int, NB_USHORT> by_state = {{1, 810}, {0, 811}, {2, 812}, {8, 813}};
      const NB_USHORT m = by_state.at(port->vcb[12]);
      put(m, format(m, "ca s", 8, port->name, desc32(port->vcb + 44).c_str()));
      return e;
    }
    case 3:
    case 13: {
      auto *ls = static_cast<VGA_LS *>(item->data);
      const unsigned char *v = ls->vcb;
      // This test comes before every state check: such a station shows message 388 with the
      // 17-byte name at v + 17, whatever its port or its own state says.
      if (v[43] == 1) return put(388, format(388, "ea", 17, v + 17)), e;
      // Three inputs decide the message from here on: the state of the port the station belongs
      // to, the station's own state, and the bits of act, which count only while the port or the
      // station is at 0.
      const int port_state = ls->parent->vcb[12], ls_state = v[15], act = v[141];
      const bool pvc = v[14] == 1 && v[1040] == 2;
      NB_USHORT m;
      // A node state of 0 overrides both the port and the station, so their bytes may still hold
      // other values without changing the message.
      if (node->node_state == 0) {
        m = 816;
      } else if (port_state && ls_state) {
        // With both states nonzero, a port at 8 wins over the station: port 1 with station 2 gives
        // 820, but port 8 with station 2 gives 821. A station state outside the map throws.
        m = port_state == 8 ? 821 : std::map<int, NB_USHORT>{{1, 814}, {2, 820}, {8, 821}, {16, 819}}.at(ls_state);
      } else if (act == 0) {
        // Reached when the port or the station is at 0. No activation bit set means 815, or 816
        // when both pvc conditions hold.
        m = pvc ? 816 : 815;
      } else if ((act & 1) && port_state) {
        // Bit 1 is tested before bit 2, so an act of 3 on a live port gives 817 and not 818.
        m = 817;
      } else {
        // Bit 2 counts only with a live port and without pvc; act 2 on a port at state 0 therefore
        // falls back to 816.
        m = ((act & 2) && port_state && !pvc) ? 818 : 816;
      }
      put(m, format(m, "ca s", 8, ls->name, desc32(v + 512).c_str()));
      return e;
    }
    case 4: {
      auto *pu = static_cast<VGA_LOCAL_PU *>(item->data);
      NB_USHORT m;
      const unsigned char *description;
      // This byte decides which block the line is read from: with 4, both status and description
      // come from dlur_data, otherwise both come from vcb. The two must be switched together.
      if (pu->vcb[67] == 4) {
        const int status = pu->dlur_data[115];
        // Pending is tested first here, so a pending PU with status 1 shows 838, not 835. Without
        // pending, 1 gives 835, 2 and 3 give 838, 4 and 5 give 839, 6 gives 837 and any other
        // status gives 836.
        m = pu->pending ? 838 : status == 1 ? 835 : (status == 2 || status == 3) ? 838 : (status == 4 || status == 5) ? 839 : status == 6 ? 837 : 836;
        description = pu->dlur_data + 10;
      } else {
        // The precedence is the reverse of the branch above: a 1 in vcb[66] gives 835 even while
        // the PU is pending, and pending matters only when that byte is not 1.
        m = pu->vcb[66] == 1 ? 835 : pu->pending ? 837 : 836;
        description = pu->vcb + 10;
      }
      put(m, format(m, "ea s", 8, pu->vcb + 2, desc32(description).c_str()));
      return e;
    }
    case 5: {
      // A line of this type can stand for either of two record structures, so lu_type is read
      // through VGA_DEPLU before the pointer is cast to the one that fits. The same check recurs
      // wherever a PU's LUs are handled.
      if (static_cast<VGA_DEPLU *>(item->data)->lu_type == VGA_DEPLU_TYPE_LU62) {
        auto *lu = static_cast<VGA_LU62 *>(item->data);
        if (lu->act_sess_count) {
          // An LU in session names one partner and one mode, the first of each tree. This relies
          // on a nonzero session count going together with a partner in the tree and a mode under
          // that partner.
          auto *plu = static_cast<VGA_PLU *>(AVL_FIRST(lu->plu_tree));
          auto *mode = static_cast<VGA_MODE *>(AVL_FIRST(plu->mode_tree));
          put(825, format(825, "ea es es s", 8, lu->vcb + 2, 17, plu->name, 8, mode->name, desc32(lu->vcb + 12).c_str()));
        } else {
          const NB_USHORT m = lu->vcb[308] ? 826 : 824;
          put(m, format(m, "ea s", 8, lu->vcb + 2, desc32(lu->vcb + 12).c_str()));
        }
        return e;
      }
      auto *lu = static_cast<VGA_LU03 *>(item->data);
      const unsigned char *v = lu->vcb;
      // The byte at 12 is looked at first: if it is 0 the message is 824 whatever the byte at 14
      // says. That one then separates 826 from 823.
      const NB_USHORT m = v[12] == 0 ? 824 : v[14] == 0 ? 826 : 823;
      const std::string d = desc32(v + 516);
      std::string user;
      // The line is made of two messages: the state message with the LU's name, and this user part
      // appended to it below. The kind at v[496] has a meaning here only when v[13] is 1;
      // otherwise message 854 is used without looking at it.
      if (v[13] != 1) {
        user = format(854, "s", d.c_str());
      } else if (v[496] == 2) {
        user = format(853, "s", d.c_str());
      } else if (v[496] == 3) {
        user = format(v[300] == 32 ? 856 : 869, "cs s", 32, v + 136, d.c_str());
      } else if (v[496] == 4) {
        // One flag picks both the place and the length of the address: 40 bytes at v + 136 or 256
        // bytes at v + 182. A change to one must go with the other, or the formatter reads the
        // wrong span.
        const bool by_address = v[180] == 1;
        const unsigned char *address = by_address ? v + 136 : v + 182;
        NB_USHORT port_number;
        // Copied out with memcpy because an offset into a byte array need not be aligned for a
        // two-byte integer.
        std::memcpy(&port_number, v + 176, 2);
        if (v[441] == 2) {
          user = format(857, "es cs i s", 8, v + 442, by_address ? 40 : 256, address, port_number, d.c_str());
        } else {
          // Several numbers share a message: 4, 5, 47, 60 and 156 all give 866. The chosen message
          // is inserted as a value into 860 or 861. A number outside the map throws, so a new one
          // has to be added here before the test can pass.
          const std::map<int, NB_USHORT> ciphers = {{0, 862}, {1, 863},  {2, 863},  {3, 864},   {6, 864},
                                                    {9, 865}, {4, 866},  {5, 866},  {47, 866},  {60, 866},
                                                    {156, 866}, {10, 867}, {53, 868}, {61, 868}, {157, 868}};
          user = format(v[440] == 1 ? 860 : 861, "cs i s s", by_address ? 40 : 256, address, port_number,
                        vga_msg(ciphers.at(v[450])), d.c_str());
        }
      } else {
        // The failure is recorded without stopping the test; user stays empty and the remaining
        // lines are still checked.
        ADD_FAILURE() << "a user kind this test does not spell out: " << int(v[496]);
      }
      put(m, format(m, "ea", 8, v + 2) + user);
      return e;
    }
    case 6: {
      auto *lu = static_cast<VGA_DOWN_LU *>(item->data);
      const NB_USHORT m = lu->vcb[12] == 0 ? 824 : lu->vcb[13] == 0 ? 826 : 823;
      put(m, format(m, "ea s", 8, lu->vcb + 2, desc32(lu->vcb + 192).c_str()));
      return e;
    }
    case 0: {
      auto *lu = static_cast<VGA_LU62 *>(item->data);
      // The heading form needs all three: the line expanded, children under it, and a last mode
      // found for the LU. If one fails, the line keeps message 828 with its session count.
      const bool title = item->expanded && item->child_count > 0 && vga_last_lu62_mode(lu) != nullptr;
      // In the heading form the count becomes 130 zero bytes, so both messages can take the same
      // arguments.
      const std::string count = title ? std::string(130, '\0') : count_text(lu->act_sess_count);
      put(title ? 829 : 828, format(title ? 829 : 828, "ea ca s", 8, lu->vcb + 2, 130, count.c_str(),
                                    desc32(lu->vcb + 12).c_str()));
      return e;
    }
    case 1: {
      auto *mode = static_cast<VGA_MODE *>(item->data);
      const std::string count = count_text(mode->act_sess_count);
      put(834, format(834, "ea ea cs", 17, mode->parent->name, 8, mode->name, 130, count.c_str()));
      return e;
    }
    case 31: {
      // Neither message takes a value, so the two faces of this title differ by message alone;
      // being expanded without children still gives 831.
      const NB_USHORT m = item->expanded && item->child_count ? 832 : 831;
      put(m, format(m, ""));
      return e;
    }
    case 32: {
      auto *entry = static_cast<VGA_LS_ROUTING *>(item->data);
      // A partner name that begins with byte 0x40 is shown as message 873 instead. The kind
      // changes from "ea" to "s" with it, because the argument is then an ordinary C string
      // without a length.
      if (entry->partner_name[0] == 0x40) {
        put(840, format(840, "ea s ca", 8, entry->parent->vcb + 2, vga_msg(873), 8, entry->vcb + 84));
      } else {
        put(840, format(840, "ea ea ca", 8, entry->parent->vcb + 2, 17, entry->partner_name, 8, entry->vcb + 84));
      }
      return e;
    }
    case 14: {
      auto *sys = static_cast<VGA_REM_SYS *>(item->data);
      const std::string d = desc32(sys->dir_data);
      // The placeholder system is settled first and has the same message whether its line is
      // expanded or not, with an empty count in both cases.
      if (sys == node->network_fake_rem_sys) return put(845, format(845, "ea ca s", 17, sys->name, 130, kEmpty, d.c_str())), e;
      if (item->expanded && item->child_count) {
        // The two pairs of messages run in opposite directions: a real system takes the lower
        // number when expanded (841, not 842) but the higher one when collapsed (844, not 843).
        const NB_USHORT m = sys->real ? 841 : 842;
        put(m, format(m, "ea ca s", 17, sys->name, 130, kEmpty, d.c_str()));
      } else {
        const NB_USHORT m = sys->real ? 844 : 843;
        put(m, format(m, "ea ca s", 17, sys->name, 130, count_text(sys->sess_count).c_str(), d.c_str()));
      }
      return e;
    }
    case 15:
    case 17: {
      auto *plu = static_cast<VGA_REM_PLU *>(item->data);
      const std::string d = desc32(plu->defn + 25);
      // Finds the part of the name after byte 0x4B, or keeps the whole name if the first 9 bytes
      // do not hold one. At the latest the byte is at index 8, so the short name starts at index 9
      // and its 8 bytes end exactly at the 17 bytes the full name is read with.
      const unsigned char *after = static_cast<const unsigned char *>(std::memchr(plu->name, 0x4B, 9));
      const unsigned char *short_name = after ? after + 1 : plu->name;
      // The order matters: an expanded line shows 846 even if its dir_type is 4096 or its parent
      // is the placeholder system. The two branches for 4096 come next, then the placeholder
      // system, and only what is left shows a session count.
      if (item->expanded && item->child_count) {
        put(846, format(846, "ea ca s", 8, short_name, 130, kEmpty, d.c_str()));
      } else if (plu->dir_type == 4096 && plu->name[0] == 0x40) {
        put(850, format(850, "s ca s", vga_msg(873), 130, kEmpty, d.c_str()));
      } else if (plu->dir_type == 4096) {
        put(850, format(850, "ea ca s", 17, plu->name, 130, kEmpty, d.c_str()));
      } else if (plu->parent == node->network_fake_rem_sys) {
        put(851, format(851, "ea ca s", 17, plu->name, 130, kEmpty, d.c_str()));
      } else {
        const NB_USHORT m = plu->location ? 849 : 848;
        put(m, format(m, "ea ca s", 8, short_name, 130, count_text(plu->sess_count).c_str(), d.c_str()));
      }
      return e;
    }
    case 16: {
      auto *sess = static_cast<VGA_REM_SESS *>(item->data);
      put(852, format(852, "ea ea cs", 8, sess->local_lu, 8, sess->mode, 130, count_text(sess->count).c_str()));
      return e;
    }
    case 36: {
      // The node software sends its primary lines and LU 0s as copies (they are not queried).
      auto *line = static_cast<VGA_PRIMARY_LINE *>(item->data);
      std::string name(line->name, 14);
      // Removes the padding blanks. For a name of blanks only, find_last_not_of returns npos, and
      // npos + 1 wraps to 0, so erase(0) correctly leaves an empty string.
      name.erase(name.find_last_not_of(' ') + 1);
      put(822, format(822, "s s", name.c_str(), desc32(line->vcb + 16).c_str()));
      return e;
    }
    case 37: {
      auto *lu = static_cast<VGA_PRIMARY_LU0 *>(item->data);
      // Built with an explicit length, since a name that uses all 8 bytes need not be followed by
      // a terminator.
      std::string name(lu->name, 8);
      name.erase(name.find_last_not_of(' ') + 1);
      put(827, format(827, "s s", name.c_str(), desc32(lu->vcb + 10).c_str()));
      return e;
    }
    default:
      ADD_FAILURE() << "a line of type " << int(item->type) << " in the node window";
      return e;
  }
}

// Follows the record just as expected_line() does, with the special cases ahead of the general
// ones. A type it does not know gives -1; expected_line() has already recorded a failure for such
// a line.
int expected_icon(const VGA_VIEWER_ITEM *item, VGA_NODE *node) {
  switch (item->type) {
    case 0: return 13;  // lu62
    case 1:
    case 16: return 14;  // blank
    case 2: {
      auto *port = static_cast<VGA_PORT *>(item->data);
      if (port == node->dlur_fake_port) return 40;
      if (port == node->primary_line_fake_port) return 3;
      // Kinds that are not listed fall back to icon 2, so unlike the message maps this one is
      // searched with find() and does not throw. Kind 6 gives 21, for example.
      const std::map<int, int> by_kind = {{0, 3}, {1, 5}, {2, 4}, {6, 21}, {7, 20}, {8, 63}, {15, 82}, {129, 80}, {130, 83}};
      const int kind = port->parent->vcb[84];
      // Kind 11 is not in the map because the kind alone does not settle its icon: the type of the
      // card the port's parent refers to chooses between 65 and 64.
      if (kind == 11) return v0_card_types[port->parent->card_index].card_type == 36 ? 65 : 64;
      auto it = by_kind.find(kind);
      return it == by_kind.end() ? 2 : it->second;
    }
    case 3:
    case 13: {
      const unsigned char *v = static_cast<VGA_LS *>(item->data)->vcb;
      if (v[43] == 1) return 26;
      // Any one of the three conditions gives icon 7, and only after they have all failed does
      // v[877] choose between 8 and 9. Icon 26 for v[43] has priority over all of them.
      if (v[585] == 6 || v[585] == 7 || v[867] == 1) return 7;
      return v[877] != 0 ? 8 : 9;
    }
    case 4: return 10;
    case 5: {
      if (static_cast<VGA_DEPLU *>(item->data)->lu_type == VGA_DEPLU_TYPE_LU62) return 13;
      const unsigned char *v = static_cast<VGA_LU03 *>(item->data)->vcb;
      const int model = v[582];
      if (model == 32) return 24;
      // Models 2 to 5 share icon 23, and get 84 only if all three further bytes agree. With v[13]
      // at 1 and v[496] at 4, a v[450] of 2 still gives 23 and a 3 gives 84.
      if (model >= 2 && model <= 5) return (v[13] == 1 && v[496] == 4 && v[450] >= 3) ? 84 : 23;
      if (model == 128 || model == 129) return 25;
      return 11;
    }
    case 6: return 12;
    case 14: {
      auto *sys = static_cast<VGA_REM_SYS *>(item->data);
      return sys == node->network_fake_rem_sys ? 31 : sys->real ? 27 : 28;
    }
    case 15:
    case 17: {
      auto *plu = static_cast<VGA_REM_PLU *>(item->data);
      return plu->parent == node->network_fake_rem_sys ? 41 : plu->location ? 29 : 30;
    }
    case 31: return 68;
    case 32: return 69;
    case 36: return 8;   // primary line
    case 37: return 11;  // primary LU 0
    default: return -1;
  }
}

// ---------------------------------------------------------------- presses
// Pressing the server button (the node itself).
void press_server(VGA_NODEW_DESC *desc) {
  app_press(desc->icon_server);
  app_settle();
}

// The seven commands of the window as one value, so a single comparison covers them all. The
// members' order is the order of the braces in states_of() and in every table row; they are all
// bool, so the compiler would not notice a swap.
struct States {
  bool add, start, stop, del, zoom, status, copy;
  bool operator==(const States &o) const {
    return add == o.add && start == o.start && stop == o.stop && del == o.del && zoom == o.zoom &&
           status == o.status && copy == o.copy;
  }
};
// GoogleTest uses this to print a failed comparison as named commands instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const States &s) {
  return os << "add " << s.add << " start " << s.start << " stop " << s.stop << " delete " << s.del << " zoom "
            << s.zoom << " status " << s.status << " copy " << s.copy;
}
States states_of(VGA_NODEW_DESC *d) {
  // Every command exists twice, as a toolbar button and as a menu entry, and both have to be
  // switched together. A disagreement is reported without stopping, and the button's state is the
  // one returned. XtIsSensitive also yields false when a parent widget is insensitive.
  auto on = [](Widget frame, Widget menu) {
    const bool f = XtIsSensitive(frame), m = XtIsSensitive(menu);
    EXPECT_EQ(f, m) << XtName(frame) << " and its menu entry disagree";
    return f;
  };
  return {on(d->button_add, d->menu_item_add),       on(d->button_start, d->menu_item_start),
          on(d->button_stop, d->menu_item_stop),     on(d->button_del, d->menu_item_del),
          on(d->button_zoom, d->menu_item_zoom),     on(d->button_status, d->menu_item_status),
          on(d->button_copy, d->menu_item_copy)};
}

// Calls the program's action by its registered name with a hand-made crossing event, so the test
// does not depend on where the real pointer is. The event starts zeroed, and only type, display
// and window are filled in.
void enter(Widget icon) {
  XEvent ev{};
  ev.xcrossing.type = EnterNotify;
  ev.xcrossing.display = XtDisplay(icon);
  ev.xcrossing.window = XtWindow(icon);
  XtCallActionProc(icon, "vga_nodew_enter_button", &ev, nullptr, 0);
}
// The counterpart of enter(). A test that enters an icon should leave it as well, because the
// program remembers the current button in gvga_current_button.
void leave(Widget icon) {
  XEvent ev{};
  ev.xcrossing.type = LeaveNotify;
  ev.xcrossing.display = XtDisplay(icon);
  ev.xcrossing.window = XtWindow(icon);
  XtCallActionProc(icon, "vga_nodew_leave_button", &ev, nullptr, 0);
}
}  // namespace

// ================================================================ the panes
// The LU 0 to 3 lines of a node's connectivity pane and of the pool window
// are made when the window is first displayed.  LUs that come and go before
// that show as if their lines had been filed one by one: each PU's LUs under
// its line in the PU's order, each pool's under its line; a change made
// while the window is closed afterwards shows when it opens again.  (This
// test runs first: no window of the central node has been displayed yet.)
namespace {
std::vector<void *> deplus_of(VGA_LOCAL_PU *pu) {
  std::vector<void *> out;
  // The tree mixes two record structures, each with its own pu_leaf, so the next step has to start
  // from the leaf of the LU's actual type. The result is the PU's own order, against which the
  // lines are checked.
  for (void *lu = AVL_FIRST(pu->lu_tree); lu;) {
    out.push_back(lu);
    lu = ntl_avl_next(static_cast<VGA_DEPLU *>(lu)->lu_type == VGA_DEPLU_TYPE_LU62 ? &static_cast<VGA_LU62 *>(lu)->pu_leaf
                                                                                   : &static_cast<VGA_LU03 *>(lu)->pu_leaf);
  }
  return out;
}
std::vector<void *> children_of(VGA_VIEWER_ITEM *parent) {
  std::vector<void *> out;
  // The walk goes from the last child back to the first, because the child tree holds the lines in
  // the reverse of the order they are compared in.
  for (auto *c = static_cast<VGA_VIEWER_ITEM *>(AVL_LAST(parent->child_tree)); c;
       c = static_cast<VGA_VIEWER_ITEM *>(ntl_avl_prev(&c->leaf))) {
    out.push_back(c->data);
  }
  return out;
}
VGA_LU03 *lu03_named(VGA_LOCAL_PU *pu, const char *name) {
  // The name becomes an 8-byte EBCDIC key, as the tree is searched by that form. The result is
  // null if the PU has no such LU. The cast is not checked, and the tree holds LU 6.2s too, so ask
  // only for names that belong to an LU 0 to 3.
  std::vector<unsigned char> key = ebcdic(name, 8);
  return static_cast<VGA_LU03 *>(ntl_avl_find(&pu->lu_tree, key.data()));
}
}  // namespace

TEST_F(NodeWindow, LuLinesAreMadeWhenTheWindowFirstShowsAsIfFiledOneByOne) {
  VGA_NODE *node = node_named("central");
  ASSERT_NE(node, nullptr);
  // These two checks enforce the order of the tests: if a window of this node had been shown
  // before, its LU lines would exist already and the rest would prove nothing.
  ASSERT_EQ(node->gui_data.node_window, nullptr);
  ASSERT_EQ(node->lu_lines, 0) << "the node window has not been displayed yet";
  auto *pu = static_cast<VGA_LOCAL_PU *>(ntl_avl_find(&node->local_pu_tree, ebcdic("HOSTPU", 8).data()));
  ASSERT_NE(pu, nullptr);
  VGA_LU03 *model = lu03_named(pu, "HDSP0002");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->viewer.parent, nullptr) << "no line yet";
  EXPECT_EQ(model->pool_viewer, nullptr) << "no pool window line yet";
  // While the window is closed: two LUs (in pool DISPLAYS) come, one goes again.
  auto add = [&](const char *name, NB_UCHAR number) {
    // The new LU starts as a copy of the model's record, so it takes over everything but its name
    // and number, the pool included. That is why it is later expected under DISPLAYS.
    unsigned char entry[VGA_LU03_ENTRY::size];
    std::memcpy(entry, model->vcb, sizeof entry);
    VGA_LU03_ENTRY::name::set(entry, ebcdic(name, 8).data());
    VGA_LU03_ENTRY::lu_number::set(entry, number);
    return vga_insert_vga_lu03(vga_init_vga_lu03(pu, entry), pu);
  };
  VGA_LU03 *added = add("HDSP0001", 60);
  VGA_LU03 *gone = add("HDSP0007", 61);
  ASSERT_TRUE(added && gone);
  // This LU comes and goes before any line was made for it; the exact comparison of the children
  // below would show it if something were left behind.
  vga_delete_vga_lu03(gone, 1);

  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  // A PU on a link station has no line of its own, so its LUs hang under the station's line;
  // otherwise they hang under the PU's line.
  VGA_VIEWER_ITEM *pu_line = pu->ls_entry ? &pu->ls_entry->viewer : &pu->viewer;
  EXPECT_EQ(children_of(pu_line), deplus_of(pu)) << "the PU's LUs in its order, the LU 6.2s among them";
  EXPECT_EQ(children_of(pu_line).front(), added) << "HDSP0001 sorts first";
  for (void *lu : deplus_of(pu)) {
    auto *item = &static_cast<VGA_LU03 *>(lu)->viewer;  // both kinds' lines are VGA_VIEWER_LU03 lines
    if (static_cast<VGA_DEPLU *>(lu)->lu_type == VGA_DEPLU_TYPE_LU62) item = &static_cast<VGA_LU62 *>(lu)->viewer;
    EXPECT_EQ(item->type, VGA_VIEWER_LU03);
    EXPECT_EQ(item->parent, pu_line);
  }
  // The pool window: the pool's LUs under its line, node by node in name order.
  ASSERT_EQ(vga_display_pool_window(), 1);
  app_settle();
  auto *displays = static_cast<VGA_SYS_POOL *>(ntl_avl_find(&gvga_system->pool_tree, ebcdic("DISPLAYS", 8).data()));
  ASSERT_NE(displays, nullptr);
  // The expected children are collected in two levels: the pool has one part for each node, and
  // each part has a tree of LUs. Joining them in tree order gives the order the lines must have,
  // and their number must equal total_count.
  std::vector<void *> pooled;
  for (auto *part = static_cast<VGA_POOL *>(AVL_FIRST(displays->node_pool_tree)); part;
       part = static_cast<VGA_POOL *>(ntl_avl_next(&part->leaf))) {
    for (auto *lu = static_cast<VGA_LU03 *>(AVL_FIRST(part->lu_tree)); lu;
         lu = static_cast<VGA_LU03 *>(ntl_avl_next(&lu->pool_leaf))) {
      pooled.push_back(lu);
    }
  }
  EXPECT_EQ(children_of(&displays->viewer), pooled);
  EXPECT_NE(std::find(pooled.begin(), pooled.end(), static_cast<void *>(added)), pooled.end());
  EXPECT_EQ(static_cast<std::size_t>(displays->total_count), pooled.size());
  vga_close_children(gvga_system->gui_data.pool_window, 1, 1);

  // Closed again, a change shows when the window opens again.
  vga_close_children(&desc->common, 1, 1);
  app_settle();
  // Deleted while no window shows the line, so the reopened window has to reflect it. It also
  // returns the PU to the LUs it had before the test.
  vga_delete_vga_lu03(added, 1);
  desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  // pu_line is still usable here because it points into the PU's or the station's record, not into
  // the closed window.
  EXPECT_EQ(children_of(pu_line), deplus_of(pu));
  EXPECT_EQ(lu03_named(pu, "HDSP0001"), nullptr);
  vga_close_children(&desc->common, 1, 1);
  app_settle();
}

TEST_F(NodeWindow, OpenedDirectlyItShowsTheNodesResourcesInItsThreePanes) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  EXPECT_EQ(desc->common.parent_item, node);
  EXPECT_TRUE(XtIsSensitive(desc->common.main_widget));
  EXPECT_EQ(app_title(desc->common.shell), format(879, "s", "central"));
  {
    XmString label = nullptr;
    // XtVaGetValues hands out a copy of a label's compound string, so the test owns it and has to
    // free it.
    XtVaGetValues(desc->text_server, XmNlabelString, &label, nullptr);
    EXPECT_EQ(XmStringLineCount(label), 2) << "name over the state";
    XmStringFree(label);
    EXPECT_EQ(app_label(desc->text_server), std::string("central") + vga_msg(874));
  }

  // Each root is attached to its own pane.
  EXPECT_EQ(node->connectivity_viewer_root.draw_widget, desc->link);
  EXPECT_EQ(node->lu_viewer_root.draw_widget, desc->lu);
  EXPECT_EQ(node->remote_viewer_root.draw_widget, desc->rem_sys);
  for (VGA_VIEWER_ROOT *root : {&node->connectivity_viewer_root, &node->lu_viewer_root, &node->remote_viewer_root}) {
    EXPECT_TRUE(root->displayed);
    EXPECT_EQ(root->window, &desc->common);
  }

  // Connectivity: every port, link station, local PU and dependent LU.
  const std::set<void *> links = records_of(&node->connectivity_viewer_root);
  int ports = 0, stations = 0, pus = 0, lus = 0;
  for (void *r = AVL_FIRST(node->port_tree); r; r = ntl_avl_next(&static_cast<VGA_PORT *>(r)->node_leaf), ++ports) {
    EXPECT_TRUE(links.count(r)) << "port " << std::string(static_cast<VGA_PORT *>(r)->name, 8) << " type "
                                << int(static_cast<VGA_PORT *>(r)->viewer.type);
  }
  for (void *r = AVL_FIRST(node->ls_tree); r; r = ntl_avl_next(&static_cast<VGA_LS *>(r)->node_leaf), ++stations) {
    auto *ls = static_cast<VGA_LS *>(r);
    EXPECT_TRUE(links.count(r)) << "link station " << std::string(ls->name, 8);
    EXPECT_EQ(ls->viewer.parent, &ls->parent->viewer) << "under its port";
  }
  for (void *r = AVL_FIRST(node->local_pu_tree); r; r = ntl_avl_next(&static_cast<VGA_LOCAL_PU *>(r)->leaf), ++pus) {
    auto *pu = static_cast<VGA_LOCAL_PU *>(r);
    // A PU on a link station is shown by the station's line; a DLUR PU has a line of its own.
    if (pu->ls_entry == nullptr) {
      EXPECT_TRUE(links.count(r));
      EXPECT_EQ(pu->viewer.parent, &node->dlur_fake_port->viewer);
    } else {
      EXPECT_EQ(pu->ls_entry->viewer.type, VGA_VIEWER_LS);
    }
    // The header only counts; lu is moved on at the end of the body, where its type tells which
    // leaf leads to the next one.
    for (void *lu = AVL_FIRST(pu->lu_tree); lu; ++lus) {
      EXPECT_TRUE(links.count(lu)) << "a dependent LU of its PU: "
                                   << std::string(reinterpret_cast<const char *>(static_cast<VGA_DEPLU *>(lu)->lu_type ==
                                                                                        VGA_DEPLU_TYPE_LU62
                                                                                    ? static_cast<VGA_LU62 *>(lu)->vcb
                                                                                    : static_cast<VGA_LU03 *>(lu)->vcb) +
                                                      2,
                                                  8);
      NTL_AVL_NODE *leaf = static_cast<VGA_DEPLU *>(lu)->lu_type == VGA_DEPLU_TYPE_LU62
                               ? &static_cast<VGA_LU62 *>(lu)->pu_leaf
                               : &static_cast<VGA_LU03 *>(lu)->pu_leaf;
      lu = ntl_avl_next(leaf);
    }
  }
  // The loops above check nothing if a tree is empty, so these minimums make sure the sample
  // really had records to check. The same goes for the counts after the other two panes.
  EXPECT_GE(ports, 3);
  EXPECT_GE(stations, 5);
  EXPECT_GE(pus, 1);
  EXPECT_GE(lus, 4);
  EXPECT_TRUE(links.count(node->dlur_fake_port)) << "the DLUR PUs' placeholder port";

  // Local LUs: the independent LU 6.2s with their modes.
  const std::set<void *> locals = records_of(&node->lu_viewer_root);
  int independent = 0, modes = 0;
  for (void *r = AVL_FIRST(node->lu62_tree); r; r = ntl_avl_next(&static_cast<VGA_LU62 *>(r)->leaf)) {
    auto *lu = static_cast<VGA_LU62 *>(r);
    // An LU 6.2 with another line type, such as a dependent one, which is drawn as a
    // VGA_VIEWER_LU03 line under its PU, is not expected in this pane.
    if (lu->viewer.type != VGA_VIEWER_LU62) continue;
    ++independent;
    EXPECT_TRUE(locals.count(lu));
    // The records go from LU to partner to mode, but the check asks only for the modes; partners
    // are just the way to reach them.
    for (void *p = AVL_FIRST(lu->plu_tree); p; p = ntl_avl_next(&static_cast<VGA_PLU *>(p)->leaf)) {
      for (void *m = AVL_FIRST(static_cast<VGA_PLU *>(p)->mode_tree); m; m = ntl_avl_next(&static_cast<VGA_MODE *>(m)->leaf)) {
        EXPECT_TRUE(locals.count(m)) << "a mode under its LU";
        ++modes;
      }
    }
  }
  EXPECT_GE(independent, 1);
  EXPECT_GE(modes, 3);

  // Remote systems with their partner LUs.
  const std::set<void *> remote = records_of(&node->remote_viewer_root);
  int systems = 0, partners = 0;
  for (void *r = AVL_FIRST(node->rem_sys_tree); r; r = ntl_avl_next(&static_cast<VGA_REM_SYS *>(r)->leaf), ++systems) {
    auto *sys = static_cast<VGA_REM_SYS *>(r);
    EXPECT_TRUE(remote.count(sys));
    for (void *p = AVL_FIRST(sys->remote_plu_tree); p; p = ntl_avl_next(&static_cast<VGA_REM_PLU *>(p)->leaf), ++partners) {
      EXPECT_TRUE(remote.count(p));
      EXPECT_EQ(static_cast<VGA_REM_PLU *>(p)->viewer.parent, &sys->viewer);
    }
  }
  EXPECT_GE(systems, 2);
  EXPECT_GE(partners, 3);

  // Every line expanded, for the picture.
  for (VGA_VIEWER_ROOT *root : {&node->connectivity_viewer_root, &node->lu_viewer_root, &node->remote_viewer_root}) {
    for (VGA_VIEWER_ITEM *item : all_lines(root)) {
      if (item->child_count && !item->expanded) vga_expand_viewer(root, item);
    }
  }
  app_settle();
  EXPECT_FALSE(app_screenshot("node-window-central").empty());
}

TEST_F(NodeWindow, EveryLineSaysWhatItsMessageSaysWithItsRecordsValuesAndShowsItsIcon) {
  // Gathers the messages met on both nodes, so that the closing loop can tell whether the sample
  // still exercises the important ones.
  std::set<NB_USHORT> seen;
  int lines = 0;
  for (const char *name : {"central", "branch"}) {
    SCOPED_TRACE(name);
    VGA_NODEW_DESC *desc = open_node_window(name);
    ASSERT_NE(desc, nullptr);
    VGA_NODE *node = node_named(name);
    for (VGA_VIEWER_ROOT *root : {&node->connectivity_viewer_root, &node->lu_viewer_root, &node->remote_viewer_root}) {
      // Both faces of the expandable lines: collapsed, then expanded.
      for (int pass = 0; pass < 2; ++pass) {
        // The first loop only switches the lines and the second reads them, so each line is
        // compared after the whole pane has taken its state. Text depends on expanded, and
        // expected_line() reads that same flag from the line.
        for (VGA_VIEWER_ITEM *item : all_lines(root)) {
          if (pass == 1 && item->child_count && !item->expanded) vga_expand_viewer(root, item);
          if (pass == 0 && item->expanded) vga_viewer_contract(root, item, 1);
        }
        for (VGA_VIEWER_ITEM *item : all_lines(root)) {
          const Expected e = expected_line(item, node);
          EXPECT_EQ(line_text(item), e.text) << "type " << int(item->type) << " message " << e.message;
          EXPECT_EQ(line_icon(item), expected_icon(item, node)) << "type " << int(item->type);
          seen.insert(e.message);
          ++lines;
        }
      }
    }
  }
  // Both passes add to the count, so one line can count twice.
  EXPECT_GT(lines, 40);
  // The sample reaches these faces of the lines.
  for (NB_USHORT m : {232, 810, 811, 814, 816, 828, 829, 831, 832, 834, 840, 844, 846, 848, 849}) {
    EXPECT_TRUE(seen.count(m)) << "no line shows message " << m;
  }
}

// The column a line's last field starts at ("%tN%" before it), or -1.
int last_column(const std::string &text) {
  int column = -1;
  // Each marker overwrites the one before, so the last wins: "A%t8%B%t24%C" gives 8 and then 24,
  // and returns 24. A marker without its closing percent sign ends the search with the column
  // found so far.
  for (std::size_t at = text.find("%t"); at != std::string::npos; at = text.find("%t", at + 2)) {
    std::size_t end = text.find('%', at + 2);
    if (end == std::string::npos) break;
    column = std::atoi(text.substr(at + 2, end - at - 2).c_str());
  }
  return column;
}

// Every link station line, an implicit link's too, has its description in
// one column.
TEST_F(NodeWindow, LinkStationDescriptionsLineUpImplicitLinksIncluded) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  // Lines are grouped by column, so a single key means that they all line up, and a failure prints
  // which lines stand apart.
  std::map<int, std::vector<std::string>> by_column;
  bool implicit = false, defined = false;
  for (VGA_VIEWER_ITEM *item : all_lines(&node->connectivity_viewer_root)) {
    if (item->type != VGA_VIEWER_LS && item->type != VGA_VIEWER_LS_FLAT) continue;
    // The flag chosen by this value records that both sorts of station were met; with only one
    // sort, a single column would prove nothing about the other.
    const bool dynamic = VGA_LS_ENTRY::dynamic::get(static_cast<VGA_LS *>(item->data)->vcb) == 1;
    (dynamic ? implicit : defined) = true;
    by_column[last_column(line_text(item))].push_back(line_text(item));
  }
  ASSERT_TRUE(implicit) << "the sample has an implicit link";
  ASSERT_TRUE(defined);
  EXPECT_EQ(by_column.size(), 1u) << ::testing::PrintToString(by_column);
}

TEST_F(NodeWindow, AnExpandedLocalLuDropsItsCountAndUnderlinesItsColumns) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  VGA_VIEWER_ROOT *root = &node->lu_viewer_root;
  // Looks for an LU that has a mode, since without one the line keeps its count even when
  // expanded.
  VGA_VIEWER_ITEM *lu = line_of(root, VGA_VIEWER_LU62, [](void *d) {
    return vga_last_lu62_mode(static_cast<VGA_LU62 *>(d)) != nullptr;
  });
  ASSERT_NE(lu, nullptr);
  // The program is shared, so an earlier test may have left this line expanded; the collapsed text
  // has to be taken from a known state.
  vga_viewer_contract(root, lu, 1);
  const std::string collapsed = line_text(lu);
  // Going through c_str() drops the zero padding of count_text(); with it, the search would look
  // for 130 bytes including the zeros.
  const std::string count = count_text(static_cast<VGA_LU62 *>(lu->data)->act_sess_count).c_str();
  EXPECT_NE(collapsed.find(count), std::string::npos) << collapsed;
  vga_expand_viewer(root, lu);
  const std::string expanded = line_text(lu);
  EXPECT_EQ(expanded.find(count), std::string::npos) << expanded;
  EXPECT_NE(expanded, collapsed);
  app_settle();
  EXPECT_FALSE(app_screenshot("node-window-local-lu-expanded").empty());
}

// ================================================================ command states
TEST_F(NodeWindow, PressesOnLinesSetTheCommandsByTheRule) {
  VGA_NODEW_DESC *central = open_node_window("central");
  ASSERT_NE(central, nullptr);
  VGA_NODE *c = node_named("central");
  ASSERT_EQ(c->node_state, VGA_NODE_STATE_ACTIVE);
  VGA_VIEWER_ROOT *links = &c->connectivity_viewer_root;
  VGA_VIEWER_ROOT *lus = &c->lu_viewer_root;
  // A nonzero corr is what the tests use to tell a real port from a placeholder.
  auto real_port = [](void *d) { return static_cast<VGA_PORT *>(d)->corr != 0; };
  VGA_VIEWER_ITEM *port1 = line_of(links, VGA_VIEWER_PORT, [](void *d) {
    return static_cast<VGA_PORT *>(d)->corr != 0 && static_cast<VGA_PORT *>(d)->vcb[12] == 1;
  });
  ASSERT_NE(port1, nullptr);
  VGA_VIEWER_ITEM *port2 = nullptr;
  for (VGA_VIEWER_ITEM *item : all_lines(links)) {
    // The loop does not stop at a match, so port2 ends up as the last real port that is not port1.
    if (item->type == VGA_VIEWER_PORT && item != port1 && real_port(item->data)) port2 = item;
  }
  ASSERT_NE(port2, nullptr);
  VGA_VIEWER_ITEM *busy_mode = line_of(lus, VGA_VIEWER_LU62_MODE, [](void *d) {
    return static_cast<VGA_MODE *>(d)->act_sess_count != 0;
  });
  ASSERT_NE(busy_mode, nullptr);
  // This line and the LU 0 to 3 below are not asserted here; the loop over the cases reports a
  // missing one and still runs the others.
  VGA_VIEWER_ITEM *dep_lu62 = line_of(links, VGA_VIEWER_LU03, [](void *d) {
    return static_cast<VGA_DEPLU *>(d)->lu_type == VGA_DEPLU_TYPE_LU62 && static_cast<VGA_LU62 *>(d)->act_sess_count;
  });
  VGA_VIEWER_ITEM *lu03 = line_of(links, VGA_VIEWER_LU03, [](void *d) {
    return static_cast<VGA_DEPLU *>(d)->lu_type == VGA_DEPLU_TYPE_LU03;
  });
  VGA_VIEWER_ITEM *ls_title = line_of(lus, VGA_VIEWER_LSR_TITLE);
  ASSERT_NE(ls_title, nullptr);

  VGA_NODEW_DESC *branch = open_node_window("branch");
  ASSERT_NE(branch, nullptr);
  VGA_NODE *b = node_named("branch");
  ASSERT_EQ(b->node_state, VGA_NODE_STATE_STOPPED);
  VGA_VIEWER_ITEM *stopped_port = line_of(&b->connectivity_viewer_root, VGA_VIEWER_PORT, real_port);
  ASSERT_NE(stopped_port, nullptr);

  VGA_NODEW_DESC *spare = open_node_window("spare", true);
  ASSERT_NE(spare, nullptr);
  ASSERT_EQ(node_named("spare")->node_state, VGA_NODE_STATE_UNCONFIGURED);
  // An unconfigured node's window opens with the start help for a node over it.
  bool start_help = false;
  for (VGA_DIALOG_DESC *child : children_of(&spare->common)) {
    if (child->dialog_id != VGA_UID_SHLPD) continue;
    start_help = true;
    // The cast to the help dialog's structure is valid only because dialog_id was checked first.
    EXPECT_EQ(reinterpret_cast<VGA_SHLPD_DESC *>(child)->intro_type, static_cast<NB_ULONG>(VGA_INTRO_TYPE_NODE));
  }
  EXPECT_TRUE(start_help);
  close_start_help();

  // One row is an action, the window whose commands are then read, and the expected result. The
  // window must be the one the action works on.
  struct Case {
    const char *what;
    VGA_NODEW_DESC *window;
    std::function<void()> act;
    States expected;
    NB_USHORT zoom_allowed;
  };
  // The rows depend on their order, because each starts from the selection the previous one left:
  // "two ports" adds port2 to port1 with Control, and the Control press after the placeholder
  // needs the placeholder still selected. The braces list add, start, stop, delete, zoom, status
  // and copy.
  const Case cases[] = {
      {"no selection", central, [&] { vga_nodew_deselect_pane(central); },
       {false, false, false, false, false, false, false}, 0},
      {"the node itself, active", central, [&] { press_server(central); },
       {true, false, true, false, true, false, false}, 1},
      {"one port of an active node", central, [&] { press_line(links, port1); },
       {true, false, true, true, true, true, true}, 1},
      {"two ports", central, [&] { press_line(links, port2, ControlMask); },
       {true, false, false, true, false, false, false}, 0},
      {"the DLUR placeholder port", central, [&] { press_line(links, &c->dlur_fake_port->viewer); },
       {true, false, false, false, false, false, false}, 0},
      {"Control on a port after the placeholder selects the port alone", central,
       [&] { press_line(links, port1, ControlMask); }, {true, false, true, true, true, true, true}, 1},
      {"a mode with sessions", central, [&] { press_line(lus, busy_mode); },
       {true, true, true, false, false, true, false}, 0},
      {"the LS routing title", central, [&] { press_line(lus, ls_title); },
       {true, false, false, false, false, false, false}, 0},
      {"an LU 0 to 3", central, [&] { press_line(links, lu03); }, {true, false, false, true, true, false, true}, 1},
      {"a dependent LU 6.2 in session", central, [&] { press_line(links, dep_lu62); },
       {true, false, true, true, true, false, true}, 1},
      {"one port of a stopped node", branch, [&] { press_line(&b->connectivity_viewer_root, stopped_port); },
       {true, true, false, true, true, false, true}, 1},
      {"a port of a stopping node", branch,
       [&] {
         // Only the node's state changes here; the selection is still the port from the row
         // before. Start goes off and the rest stays as it was. The state is put back after the
         // loop.
         b->node_state = VGA_NODE_STATE_STOPPING;
         vga_nodew_set_button_states(&branch->common);
       },
       {true, false, false, true, true, false, true}, 1},
      {"the server form of an unconfigured node", spare, [&] { press_server(spare); },
       {true, false, false, false, true, false, false}, 1},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    // The check finds its row by a piece of the description, so rewording "dependent" or "LU 0 to
    // 3" in the table would switch off the protection against a null line.
    if (std::strstr(k.what, "dependent") && dep_lu62 == nullptr) {
      ADD_FAILURE() << "the sample has no dependent LU 6.2 in session";
      continue;
    }
    if (std::strstr(k.what, "LU 0 to 3") && lu03 == nullptr) {
      ADD_FAILURE() << "the sample has no LU 0 to 3";
      continue;
    }
    k.act();
    EXPECT_EQ(states_of(k.window), k.expected);
    // Zoom is checked a second time through the window's own flag, which agrees with the button in
    // every row.
    EXPECT_EQ(k.window->zoom_allowed, k.zoom_allowed);
  }
  b->node_state = VGA_NODE_STATE_STOPPED;
  // The selection the rule saw is the window's selection.
  NB_UCHAR type = 0;
  NB_LONG count = 0;
  // The last row pressed the server button of "spare", so the selection must be that node itself,
  // counted as one.
  EXPECT_EQ(vga_nodew_get_selection(spare, &type, &count, nullptr), node_named("spare"));
  EXPECT_EQ(type, VGA_VIEWER_NODE);
  EXPECT_EQ(count, 1);
  app_settle();
  EXPECT_FALSE(app_screenshot("node-window-unconfigured").empty());
}

// ================================================================ message-bar help
TEST_F(NodeWindow, TheToolbarExplainsItselfInTheMessageBarAndClearsIt) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  VGA_VIEWER_ROOT *links = &node->connectivity_viewer_root;
  VGA_VIEWER_ITEM *port = line_of(links, VGA_VIEWER_PORT, [](void *d) {
    return static_cast<VGA_PORT *>(d)->corr != 0;
  });
  ASSERT_NE(port, nullptr);
  const char *port_name = static_cast<VGA_PORT *>(port->data)->name;
  VGA_VIEWER_ITEM *mode = line_of(&node->lu_viewer_root, VGA_VIEWER_LU62_MODE);
  ASSERT_NE(mode, nullptr);

  struct Case {
    const char *what;
    std::function<void()> select;
    Widget icon;
    std::string expected;
  };
  // The order matters here too: the rows with an empty action, Zoom of a port and Delete of a
  // mode, reuse the selection made by the row before. Delete is off for a mode, so its help is an
  // empty text.
  const Case cases[] = {
      {"Add names the node", [&] { press_line(links, port); }, desc->button_add_icon, format(700, "cs", 128, node->name)},
      {"Start of a port", [&] { press_line(links, port); }, desc->button_start_icon, format(731, "cs", 8, port_name)},
      {"Zoom of a port", [&] {}, desc->button_zoom_icon, format(761, "cs", 8, port_name)},
      {"Stop of the node", [&] { press_server(desc); }, desc->button_stop_icon, format(750, "cs", 128, node->name)},
      {"Status of a mode", [&] { press_line(&node->lu_viewer_root, mode); }, desc->button_status_icon, format(699, "")},
      {"Delete of a mode: a blank cell", [&] {}, desc->button_del_icon, ""},
      {"Copy with nothing selected", [&] { vga_nodew_deselect_pane(desc); }, desc->button_copy_icon, vga_msg(712)},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    k.select();
    enter(k.icon);
    EXPECT_EQ(app_text(desc->message_bar), k.expected);
    EXPECT_EQ(gvga_current_button, k.icon);
    leave(k.icon);
    EXPECT_EQ(app_text(desc->message_bar), "");
    EXPECT_EQ(gvga_current_button, nullptr);
  }

  // Resting on Delete while the selection changes so that Delete goes off
  // empties the message bar.
  press_line(links, port);
  enter(desc->button_del_icon);
  EXPECT_EQ(app_text(desc->message_bar), format(719, "cs", 8, port_name));
  app_settle();
  EXPECT_FALSE(app_screenshot("node-window-toolbar-help").empty());
  // No leave event is sent before this press, so it is the change of selection alone that has to
  // empty the message bar.
  press_line(&node->lu_viewer_root, mode);
  EXPECT_FALSE(XtIsSensitive(desc->button_del));
  EXPECT_EQ(app_text(desc->message_bar), "");
  // Ends the hover begun above, so that no button stays current for the next test.
  leave(desc->button_del_icon);
}

// ================================================================ closing and reopening
TEST_F(NodeWindow, ClosingForgetsTheNodeAndReopeningShowsItAgain) {
  VGA_NODEW_DESC *desc = open_node_window("branch");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("branch");
  // The Windows menu lists every other node, never its own.
  const std::vector<std::string> entries = menu_labels(desc->window_menu, "NodeItem");
  // The tests know three nodes, central, branch and spare; without the window's own node two
  // entries remain.
  EXPECT_EQ(entries.size(), 2u);
  for (const std::string &e : entries) EXPECT_EQ(e.find("branch"), std::string::npos) << e;

  vga_close_children(&desc->common, 1, 1);
  app_settle();
  // The root belongs to the node and outlives the window, so closing has to clear its displayed
  // flag, and reopening has to attach it to the new window's pane. The old desc is not read again
  // after the close.
  EXPECT_EQ(node->gui_data.node_window, nullptr);
  EXPECT_FALSE(node->connectivity_viewer_root.displayed);
  VGA_NODEW_DESC *again = open_node_window("branch");
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(node->connectivity_viewer_root.displayed);
  EXPECT_EQ(node->connectivity_viewer_root.draw_widget, again->link);
}

// The keyboard outline starts on each pane's first line, and focus entering a
// pane selects that line alone.
TEST_F(NodeWindow, TheOutlineAndTheFirstSelectionStartOnEachPanesFirstLine) {
  VGA_NODE *node = node_named("central");
  ASSERT_NE(node, nullptr);
  // Earlier tests may have moved the outline by pressing lines, so the window is closed first and
  // the outline is judged on a newly opened one.
  if (node->gui_data.node_window) vga_close_children(node->gui_data.node_window, 1, 1);
  app_settle();
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  struct {
    VGA_VIEWER_ROOT *root;
    Widget form;
    const char *pane;
  } panes[] = {{&node->connectivity_viewer_root, desc->top_pane, "connectivity"},
               {&node->lu_viewer_root, desc->middle_pane, "local LUs"},
               {&node->remote_viewer_root, desc->bottom_pane, "remote systems"}};
  for (const auto &p : panes) {
    SCOPED_TRACE(p.pane);
    ASSERT_GE(p.root->top_count, 2u) << "a pane of one line cannot tell first from last";
    // The top line is the top-level item at position 0.
    VGA_VIEWER_ITEM *top = nullptr;
    // Only top-level lines are walked, and the first line is found by its position on the screen
    // rather than by its place in the tree, since tree order need not be display order.
    for (auto *item = static_cast<VGA_VIEWER_ITEM *>(AVL_FIRST(p.root->tree)); item;
         item = static_cast<VGA_VIEWER_ITEM *>(ntl_avl_next(&item->leaf))) {
      if (vga_viewer_ypos(p.root, item) == 0) top = item;
    }
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(p.root->outline_viewer, top) << "outline on " << (p.root->outline_viewer ? line_text(p.root->outline_viewer) : "nothing")
                                           << ", the first line is " << line_text(top);
  }
  // A second loop, because focus changes the selection: the outlines of all three panes have to be
  // checked before the first pane receives focus.
  for (const auto &p : panes) {
    SCOPED_TRACE(p.pane);
    // Calls the pane's focus callbacks directly, so the test does not need the window manager to
    // give the window real keyboard focus.
    XtCallCallbacks(p.form, XmNfocusCallback, nullptr);
    app_run(50);
    EXPECT_EQ(desc->selected_pane, p.form);
    EXPECT_EQ(p.root->select_count, 1);
    ASSERT_NE(p.root->outline_viewer, nullptr);
    EXPECT_TRUE(p.root->outline_viewer->selected);
    EXPECT_EQ(vga_viewer_ypos(p.root, p.root->outline_viewer), 0u);
  }
  EXPECT_FALSE(app_screenshot("node-window-first-lines").empty());
}

// A window the window manager iconified is unmapped while the program still
// has it open: asking for it again brings it back, the same window.
TEST_F(NodeWindow, ASecondRequestForAnIconifiedWindowMapsItAgain) {
  VGA_NODEW_DESC *desc = open_node_window("branch");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("branch");
  Display *display = XtDisplay(desc->common.shell);
  // The window id is kept from before the unmapping and the lambda copies it, so the later check
  // can succeed only if this same window is mapped again, not a replacement.
  const Window window = XtWindow(desc->common.shell);
  auto viewable = [display, window] {
    XWindowAttributes a;
    return XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
  };
  // Unmapped directly through Xlib, so the program's own records still count the window as open.
  // XSync makes sure the server has handled the request before the test waits for its effect.
  XUnmapWindow(display, window);
  XSync(display, False);
  ASSERT_TRUE(app_run_until([&] { return !viewable(); }, 5000));

  ASSERT_EQ(vga_display_node_window(node, 1), 1);
  EXPECT_TRUE(app_run_until(viewable, 5000));
  EXPECT_EQ(node->gui_data.node_window, &desc->common);
  EXPECT_TRUE(desc->common.displayed);
}

// ================================================================ changes of the records
TEST_F(NodeWindow, AChangedPortIsRedrawnAndItsCommandsFollowItsState) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  VGA_VIEWER_ROOT *links = &node->connectivity_viewer_root;
  VGA_VIEWER_ITEM *item = line_of(links, VGA_VIEWER_PORT, [](void *d) {
    return static_cast<VGA_PORT *>(d)->corr != 0 && static_cast<VGA_PORT *>(d)->vcb[12] == 1;
  });
  ASSERT_NE(item, nullptr);
  auto *port = static_cast<VGA_PORT *>(item->data);
  press_line(links, item);
  EXPECT_EQ(line_text(item), expected_line(item, node).text);
  // Comparing two texts alone would also pass if both sides ignored the state, so the message
  // number is pinned down before and after the change.
  EXPECT_EQ(expected_line(item, node).message, 810);
  EXPECT_TRUE(XtIsSensitive(desc->button_stop));
  EXPECT_FALSE(XtIsSensitive(desc->button_start));

  // The port stops: its line says so and Start replaces Stop; its link
  // stations are redrawn with it.
  const NB_UCHAR saved = port->vcb[12];
  port->vcb[12] = 0;
  // The record was changed by hand, so this call has to bring both the line and the commands up to
  // date; the port is still the selected line.
  vga_update_port_viewer(port, 1);
  app_settle();
  EXPECT_EQ(expected_line(item, node).message, 811);
  EXPECT_EQ(line_text(item), expected_line(item, node).text);
  EXPECT_TRUE(XtIsSensitive(desc->button_start));
  EXPECT_FALSE(XtIsSensitive(desc->button_stop));
  // Restoring the state matters beyond this test: others look for a port whose state byte is 1 and
  // fail without one.
  port->vcb[12] = saved;
  vga_update_port_viewer(port, 1);
  EXPECT_TRUE(XtIsSensitive(desc->button_stop));
}

TEST_F(NodeWindow, APlaceholderPortIsNeverDraggedIntoASelection) {
  VGA_NODEW_DESC *desc = open_node_window("central");
  ASSERT_NE(desc, nullptr);
  VGA_NODE *node = node_named("central");
  VGA_VIEWER_ROOT *links = &node->connectivity_viewer_root;
  std::vector<VGA_VIEWER_ITEM *> ports;
  for (VGA_VIEWER_ITEM *item = static_cast<VGA_VIEWER_ITEM *>(AVL_FIRST(links->tree)); item;
       item = static_cast<VGA_VIEWER_ITEM *>(ntl_avl_next(&item->leaf))) {
    if (item->type == VGA_VIEWER_PORT && static_cast<VGA_PORT *>(item->data)->corr != 0) ports.push_back(item);
  }
  ASSERT_GE(ports.size(), 2u);
  VGA_VIEWER_ITEM *fake = &node->dlur_fake_port->viewer;
  // A press that is held: the drag runs until the release.
  auto hold = [&](VGA_VIEWER_ITEM *item) {
    // The first press selects the line, and the second starts a drag that stays open. An ASSERT
    // inside a lambda leaves the lambda only, not the test, so the steps after hold() run even if
    // it fails.
    press_line(links, item);
    // The position is turned from pane to window coordinates and moved 2 pixels into the line:
    // with a position of 120 and scroll_y at 40, the press lands at 82.
    vga_viewer_press(links, static_cast<int>(vga_viewer_get_screen_pos(links, item) - links->scroll_y) + 2, nullptr);
    ASSERT_EQ(links->dragging, 1);
  };
  hold(ports[0]);
  vga_viewer_drag_to(links, ports.back());
  EXPECT_TRUE(ports.back()->selected) << "a real port is dragged over";
  EXPECT_GE(links->select_count, 2);
  // The drag is extended from a real port onto the placeholder: it must stay unselected, and the
  // port where the drag began must remain selected.
  vga_viewer_drag_to(links, fake);
  EXPECT_FALSE(fake->selected) << "the placeholder is not";
  EXPECT_TRUE(ports[0]->selected) << "the anchor stays";
  vga_viewer_stop_drag(links);

  // The reverse case: a placeholder can be selected by a press, but a drag that begins on it must
  // not take in any other line.
  hold(fake);
  vga_viewer_drag_to(links, ports[0]);
  EXPECT_TRUE(fake->selected);
  EXPECT_FALSE(ports[0]->selected) << "no drag from the placeholder";
  EXPECT_EQ(links->select_count, 1);
  vga_viewer_stop_drag(links);
}

TEST_F(NodeWindow, ABackLevelNodeGetsABoxInsteadOfAWindow) {
  VGA_NODE *node = node_named("spare");
  ASSERT_NE(node, nullptr);
  VGA_DIALOG_DESC *open_window = node->gui_data.node_window;
  // The check below expects no node window, so one left open by an earlier test has to go first.
  if (open_window) vga_close_children(open_window, 1, 1);
  app_settle();
  const NB_ULONG saved = node->node_state;
  node->node_state = VGA_NODE_STATE_BACK_LEVEL;
  // The call still returns 1 although no window opens, so the return value alone does not show
  // that a node window exists.
  EXPECT_EQ(vga_display_node_window(node, 1), 1);
  EXPECT_EQ(node->gui_data.node_window, nullptr);
  // The box is looked for on the domain window, as this node has no window of its own to carry it.
  VGA_DIALOG_DESC *domain = vga_system_window();
  ASSERT_NE(domain, nullptr);
  ASSERT_TRUE(wait_for_box(domain));
  const Box b = box_of(domain);
  EXPECT_EQ(b.type, VGA_BOX_INFO);
  EXPECT_EQ(b.help, "backlevelnode");
  // The box is answered before the state is put back, so neither an open box nor a changed node is
  // left for a later test.
  EXPECT_TRUE(answer_box(domain));
  node->node_state = saved;
}
