// The outline viewer: selection, pointer presses and clicks, dragging with
// auto-scroll, and the keyboard.
#include "vga/frame/vgaview.h"

#include <Xm/Xm.h>
#include <Xm/DrawnB.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>

#include "platform/base/nba.h"
#include "vga/frame/vgafrmx.h"
#include "vga/frame/vgaviewi.h"

using namespace vgaview;

namespace {
// A null item, or one that is no longer in any tree, is a sibling of nothing. Two top-level lines
// both have a null parent and therefore count as siblings.
inline bool siblings(const VGA_VIEWER_ITEM *a, const VGA_VIEWER_ITEM *b) {
  return a && b && in_list(a) && in_list(b) && a->parent == b->parent;
}
// Answers false for null and while no check is installed, so callers can pass a move target
// without testing it first.
inline bool is_placeholder(const VGA_VIEWER_ITEM *item) {
  return item && gvga_viewer_is_placeholder && gvga_viewer_is_placeholder(item);
}

void call_disarm(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  if (item == nullptr) return;
  const VGA_VIEWER_DESC &desc = row_of(item);
  if (desc.disarm_cb) desc.disarm_cb(root->draw_widget, nullptr, nullptr);
}

// The type comes from a line found selected now, not from the anchor or the count, so it has to be
// called after the selected flags have changed.
void set_select_type(VGA_VIEWER_ROOT *root) {
  VGA_VIEWER_ITEM *selected = vga_viewer_get_selected_viewer(root);
  root->select_type = selected ? selected->type : VGA_VIEWER_SELECT_NONE;
}

// Moves the focus rectangle to item (null: nowhere); both lines are redrawn.
void move_outline(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  // Only the line that loses the focus is repainted here. A caller that gives the focus to a line
  // repaints that line itself, usually through the selection update that follows. The field
  // changes first, so that the old line is drawn when it no longer has the focus.
  VGA_VIEWER_ITEM *old = root->outline_viewer;
  root->outline_viewer = item;
  if (old && old != item) vga_update_viewer(root, old);
}

// The horizontal scroll takes a relative distance, so the negated offset brings the view back to
// column 0.
void scroll_home(VGA_VIEWER_ROOT *root) {
  if (root->scroll_x != 0) vga_viewer_scroll_view_horizontal(root, -static_cast<NB_LONG>(root->scroll_x));
}

// For page moves with a modifier: the first sibling of current met walking
// from line in the given direction; when that walk meets current first, the
// nearest sibling the other way.
VGA_VIEWER_ITEM *sibling_near(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *current, VGA_VIEWER_ITEM *line,
                              bool down_first) {
  auto step = [root](VGA_VIEWER_ITEM *it, bool down) {
    return down ? vga_viewer_get_next_item(root, it) : vga_viewer_get_prev_item(root, it);
  };
  // The walk tests line itself first, so a landing line on the right level is taken as it is. Page
  // up walks down, towards current, and page down walks up, so a sibling within the page wins over
  // one beyond it.
  for (VGA_VIEWER_ITEM *it = line; it; it = step(it, down_first)) {
    if (it == current) break;
    if (siblings(it, current)) return it;
  }
  // Line was tested above, so this walk begins one step past it. With siblings at rows 2 and 10,
  // current at 10 and a page of 5 rows, line is row 5: the first walk reaches row 10, this one
  // goes 4, 3, 2 and returns row 2.
  for (VGA_VIEWER_ITEM *it = line ? step(line, !down_first) : nullptr; it; it = step(it, !down_first)) {
    if (it != current && siblings(it, current)) return it;
  }
  return nullptr;
}

// A type's own procedure gets only the record, the phase and the direction. It may end the drag,
// so callers look at root->dragging again after each step.
void drag_step(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_USHORT phase, NB_USHORT direction) {
  const VGA_VIEWER_DESC &desc = row_of(item);
  if (desc.drag_cb) {
    desc.drag_cb(item->data, phase, direction);
  } else {
    vga_viewer_drag_cb(item, root, phase, direction);
  }
}
}  // namespace

// ---------------------------------------------------------------- selection
NB_LONG vga_viewer_set_select(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_USHORT on) {
  // Returns what the caller must add to select_count, which is not touched here: selecting a line
  // that is already selected gives 0, clearing a selected one gives -1. The line is repainted even
  // when the state stays, because its focus rectangle may have changed.
  if (item == nullptr) return 0;
  const NB_USHORT state = on ? 1 : 0;
  const NB_LONG change = state == item->selected ? 0 : (state ? 1 : -1);
  item->selected = state;
  vga_update_viewer(root, item);
  return change;
}

NB_LONG vga_viewer_toggle_select(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  if (item == nullptr) return 0;
  // As with vga_viewer_set_select, the caller adds the returned 1 or -1 to select_count.
  item->selected = item->selected ? 0 : 1;
  vga_update_viewer(root, item);
  return item->selected ? 1 : -1;
}

void vga_clear_outline_selection(VGA_VIEWER_ROOT *root) {
  if (root == nullptr) return;
  move_outline(root, nullptr);
}

void vga_viewer_clear_selection(VGA_VIEWER_ROOT *root) {
  if (root == nullptr) return;
  VGA_VIEWER_ITEM *anchor = root->select_anchor;
  if (anchor && in_list(anchor) && root->select_count > 0) {
    NTL_AVL_TREE *tree = level_tree(root, anchor->parent);
    NB_LONG left = root->select_count;
    VGA_VIEWER_ITEM *it = anchor;
    do {
      if (it->selected) {
        it->selected = 0;
        vga_update_viewer(root, it);
        --left;
      }
      it = sibling_below(it);
      if (it == nullptr) it = top_most(tree);
    } while (it != anchor && left > 0);
  }
  // The count is reset even when no walk was made. The anchor stays set; vga_viewer_select
  // replaces it or sets it to null when it finishes.
  root->select_count = 0;
  root->select_type = VGA_VIEWER_SELECT_NONE;
}

void vga_viewer_select(VGA_VIEWER_ITEM *item, VGA_VIEWER_ROOT *root, NB_USHORT toggle, NB_USHORT range,
                       NB_USHORT keyboard, NB_USHORT select_key) {
  if (item == nullptr || root == nullptr || !in_list(item)) return;
  VGA_VIEWER_ITEM *range_anchor = nullptr;
  NB_USHORT state = 0;
  // The anchor's state is read before the selection is cleared below. Read later it would be 0,
  // and the range would be unselected instead of selected. Without an anchor on the same level the
  // range request is handled as an ordinary selection.
  if (range && siblings(root->select_anchor, item)) {
    range_anchor = root->select_anchor;
    state = range_anchor->selected;
  }

  move_outline(root, item);

  // The old selection survives only a toggle on its own level. Selecting on another level drops
  // it, which keeps all selected lines siblings.
  const bool keep = toggle && (root->select_count <= 0 || siblings(root->select_anchor, item));
  if (!keep) vga_viewer_clear_selection(root);

  VGA_VIEWER_ITEM *anchor = root->select_anchor;
  if (range_anchor == nullptr) {
    // A plain selection leaves just this line and makes it the anchor. A toggle from the pointer
    // or the select key flips the line and also makes it the anchor. A toggling key move does
    // neither.
    if (!toggle) {
      root->select_count += vga_viewer_set_select(root, item, 1);
      anchor = item;
    } else if (!keyboard || select_key) {
      root->select_count += vga_viewer_toggle_select(root, item);
      anchor = item;
    } else {
      vga_update_viewer(root, item);  // the focus moves, the selection stays
    }
  } else {
    // A smaller position is higher on the screen: with the anchor at 40 and the item at 20, the
    // walk runs from the item down to the anchor. The positions are read through vga_viewer_ypos
    // because the stored offsets may be stale.
    VGA_VIEWER_ITEM *upper = vga_viewer_ypos(root, range_anchor) <= vga_viewer_ypos(root, item) ? range_anchor : item;
    VGA_VIEWER_ITEM *lower = upper == item ? range_anchor : item;
    for (VGA_VIEWER_ITEM *it = upper; it; it = sibling_below(it)) {
      root->select_count += vga_viewer_set_select(root, it, state);
      if (it == lower) break;
    }
    // The anchor stays where it was, so the next range request pivots on the same line and can
    // shrink as well as grow.
    anchor = range_anchor;
    if (keyboard && toggle) vga_update_viewer(root, item);
  }

  // A positive count goes with a non-null anchor, and a count of zero with no anchor and no drag,
  // since the default drag step compares lines with the anchor.
  if (root->select_count > 0) {
    root->select_anchor = anchor;
    V0_ASSERT(root->select_anchor != NULL);
    set_select_type(root);
  } else {
    root->select_count = 0;
    root->select_anchor = nullptr;
    root->select_type = VGA_VIEWER_SELECT_NONE;
    vga_viewer_stop_drag(root);
  }
}

void vga_viewer_key_select(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_USHORT range, NB_USHORT toggle,
                           NB_USHORT select_key) {
  if (root == nullptr || item == nullptr) return;
  // The view is scrolled first, so the selection is painted at the line's final place. The disarm
  // procedure comes last, when count and type are already up to date.
  vga_viewer_scroll_into_view(root, item);
  vga_viewer_select(item, root, toggle, range, 1, select_key);
  call_disarm(root, item);
}

// ---------------------------------------------------------------- pointer
void vga_viewer_press(VGA_VIEWER_ROOT *root, int y, void *call_data) {
  if (root == nullptr) return;
  // The focus rectangle goes even when the press lands on no line.
  vga_clear_outline_selection(root);
  if (y < 0) return;
  // Window coordinates become list positions by adding the scroll offset: y 25 in a view scrolled
  // to 60 looks up position 85. A negative y has been turned away because the unsigned cast would
  // make it a huge position.
  VGA_VIEWER_ITEM *item = vga_find_viewer(root, root->scroll_y + static_cast<NB_ULONG>(y));
  if (item == nullptr) return;
  const VGA_VIEWER_DESC &desc = row_of(item);
  if (desc.arm_cb) desc.arm_cb(item->data, call_data);
  // Tested after arm_cb, which may change the selection or the list: a drag needs an anchor to
  // measure from and a starting line that is still in the list.
  if (root->select_anchor && in_list(item)) {
    root->dragging = 1;
    root->last_dragged = item;
  }
}

void vga_viewer_click(VGA_VIEWER_ROOT *root, int x, int y, int *click_count, void *call_data) {
  if (root == nullptr) return;
  VGA_VIEWER_ITEM *item = y < 0 ? nullptr : vga_find_viewer(root, root->scroll_y + static_cast<NB_ULONG>(y));
  if (item == nullptr) {
    // A click on empty space breaks a click sequence, so the next click on the earlier line counts
    // as a first one.
    root->last_activated = nullptr;
    return;
  }
  const VGA_VIEWER_DESC &desc = row_of(item);
  // The expand symbol responds only on a line with children. The horizontal offset is added
  // because the symbol scrolls sideways with the text.
  const bool on_expand =
      item->child_count > 0 &&
      vga_viewer_check_expand(&desc, static_cast<NB_LONG>(x) + static_cast<NB_LONG>(root->scroll_x));
  if (on_expand) {
    if (item->expanded) {
      vga_viewer_contract(root, item, 1);
    } else {
      vga_expand_viewer(root, item);
    }
  }
  if (desc.act_cb) {
    // Two quick clicks on different lines, or any click on the expand symbol, must not act as a
    // double click. vga_viewer_activate passes the address of the count inside call_data, so
    // act_cb reads the corrected value.
    if ((on_expand || item != root->last_activated) && click_count) *click_count = 1;
    desc.act_cb(item->data, call_data);
  }
  root->last_activated = item;
}

void vga_viewer_stop_drag(VGA_VIEWER_ROOT *root) {
  if (root == nullptr) return;
  root->dragging = 0;
  root->last_dragged = nullptr;
  // The id is zeroed once the timer is removed, so a later call cannot remove it a second time.
  if (root->drag_timer) {
    surface()->remove_timer(root->drag_timer);
    root->drag_timer = 0;
  }
}

void vga_viewer_pointer_moved(VGA_VIEWER_ROOT *root, int y) {
  // Positions above or below the window are ignored here; while the pointer is outside, the drag
  // timer does the moving.
  if (root == nullptr || !root->dragging || y < 0 || y >= root->height) return;
  V0_ASSERT(root->last_dragged != NULL);
  if (root->last_dragged == nullptr) return;
  VGA_VIEWER_ITEM *target = vga_find_viewer(root, root->scroll_y + static_cast<NB_ULONG>(y));
  // Below the end of a short list the drag continues on the last line.
  if (target == nullptr) target = vga_viewer_last_visible(root);
  vga_viewer_drag_to(root, target);
}

void vga_viewer_pointer_left(VGA_VIEWER_ROOT *root) {
  if (root == nullptr || !root->dragging) return;
  // A pending timer is replaced, so no more than one runs for a root.
  if (root->drag_timer) surface()->remove_timer(root->drag_timer);
  root->drag_timer = surface()->add_timer(root, 50, vga_viewer_drag_timer, root->handle);
}

void vga_viewer_pointer_entered(VGA_VIEWER_ROOT *root) {
  if (root == nullptr || root->drag_timer == 0) return;
  surface()->remove_timer(root->drag_timer);
  root->drag_timer = 0;
}

void vga_viewer_drag_timer(void *client_data, unsigned long *) {
  // The client data is the root's handle rather than its address, so a root that has gone is found
  // as null.
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  if (root == nullptr) return;
  root->drag_timer = 0;  // this timer has fired: its id is free for reuse
  if (!root->displayed || !root->dragging) return;

  int x = 0, y = 0;
  const bool on_screen = surface()->query_pointer(root, &x, &y) != 0;
  const NB_ULONG h = line_h();
  VGA_VIEWER_ITEM *target = nullptr;
  bool outside = false;
  if (on_screen && y < 0) {
    outside = true;
    // Scrolls up two lines per tick. The comparison keeps the unsigned subtraction from wrapping:
    // with 20-pixel lines, 100 becomes 60, while 20 becomes 0.
    const NB_ULONG scroll = round_down(root->scroll_y >= 2 * h ? root->scroll_y - 2 * h : 0);
    if (scroll != root->scroll_y) {
      root->scroll_y = scroll;
      if (root->v_scroll_bar) surface()->set_scroll_value(root, root->v_scroll_bar, root->scroll_y);
      vga_viewer_redraw_view(root);
    }
    target = vga_find_viewer(root, root->scroll_y);
  } else if (on_screen && y >= root->height) {
    outside = true;
    if (root->total_height > root->height) {
      const NB_ULONG limit = root->total_height - root->height;
      // The limit is rounded down to a whole line. With 20-pixel lines, a total height of 400 and
      // a window of 110, the limit is 290; scrolling on from 260 gives 300, cut to 290 and rounded
      // to 280. The next tick gives 280 again and repaints nothing.
      const NB_ULONG scroll = round_down(std::min<NB_ULONG>(root->scroll_y + 2 * h, limit));
      if (scroll != root->scroll_y) {
        root->scroll_y = scroll;
        if (root->v_scroll_bar) surface()->set_scroll_value(root, root->v_scroll_bar, root->scroll_y);
        vga_viewer_redraw_view(root);
      }
    }
    // The last pixel row in view. The test keeps a window of height 0 from going one below zero.
    const NB_ULONG edge = root->scroll_y + (root->height > 0 ? root->height - 1u : 0u);
    target = vga_find_viewer(root, edge);
    if (target == nullptr) target = vga_viewer_last_visible(root);
  }
  if (outside) {
    vga_viewer_drag_to(root, target);
    // An item's drag step may have closed the window.
    root = vga_viewer_root_of(client_data);
    if (root == nullptr) return;
  }
  // An X toolkit timer fires once, so each tick asks for the next one until the pointer enters
  // again or the drag ends.
  if (root->dragging && root->displayed) {
    root->drag_timer = surface()->add_timer(root, 50, vga_viewer_drag_timer, root->handle);
  }
}

void vga_viewer_drag_to(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  if (root == nullptr || item == nullptr || !root->dragging || root->last_dragged == nullptr ||
      item == root->last_dragged) {
    return;
  }
  VGA_VIEWER_ITEM *from = root->last_dragged;
  const NB_USHORT direction =
      vga_viewer_get_screen_pos(root, item) < vga_viewer_get_screen_pos(root, from) ? VGA_VIEWER_DRAG_UP
                                                                                     : VGA_VIEWER_DRAG_DOWN;
  drag_step(root, from, VGA_VIEWER_DRAG_LEAVE, direction);
  if (root->dragging) {
    // The lines in between are visited from top to bottom in both directions. Dragging up from 7
    // to 3 leaves 7, passes 4, 5 and 6 in that order and enters 3 last.
    VGA_VIEWER_ITEM *it = vga_viewer_get_next_item(root, direction == VGA_VIEWER_DRAG_UP ? item : from);
    VGA_VIEWER_ITEM *stop = direction == VGA_VIEWER_DRAG_UP ? from : item;
    while (it && it != stop && root->dragging) {
      drag_step(root, it, VGA_VIEWER_DRAG_ENTER, direction);
      if (!root->dragging) break;
      drag_step(root, it, VGA_VIEWER_DRAG_LEAVE, direction);
      it = vga_viewer_get_next_item(root, it);
    }
    if (root->dragging) {
      drag_step(root, item, VGA_VIEWER_DRAG_ENTER, direction);
      // Recorded only when the whole path was walked with the drag still on, because stopping a
      // drag clears last_dragged.
      if (root->dragging) root->last_dragged = item;
    }
  }
  set_select_type(root);
}

void vga_viewer_drag_cb(VGA_VIEWER_ITEM *item, VGA_VIEWER_ROOT *root, NB_USHORT phase, NB_USHORT direction) {
  if (item == nullptr || root == nullptr) return;
  V0_ASSERT(root->dragging);
  V0_ASSERT(root->select_anchor != NULL);
  if (!root->dragging || root->select_anchor == nullptr) return;
  VGA_VIEWER_ITEM *anchor = root->select_anchor;
  // Lines on other levels that the pointer crosses keep their state and do not take the focus.
  if (!siblings(anchor, item)) return;
  // Positive when the item is below the anchor. Subtracting unsigned and then casting keeps the
  // sign right even where positions wrap around 2^32.
  const NB_LONG d = static_cast<NB_LONG>(vga_viewer_ypos(root, item) - vga_viewer_ypos(root, anchor));
  // The count follows what actually changed: a line may already be in the
  // state the drag gives it.
  if (phase == VGA_VIEWER_DRAG_LEAVE) {
    if ((direction == VGA_VIEWER_DRAG_DOWN && d < 0) || (direction == VGA_VIEWER_DRAG_UP && d > 0)) {
      root->select_count += vga_viewer_set_select(root, item, 0);
    }
    if (item == root->outline_viewer) vga_clear_outline_selection(root);
  } else {
    move_outline(root, item);
    // Entering a line while moving away from the anchor gives it the anchor's state. On the way
    // back, entering changes nothing; the leave step does the clearing.
    if ((direction == VGA_VIEWER_DRAG_UP && d < 0) || (direction == VGA_VIEWER_DRAG_DOWN && d > 0)) {
      root->select_count += vga_viewer_set_select(root, item, anchor->selected);
    }
    vga_update_viewer(root, item);
  }
}

// ---------------------------------------------------------------- keyboard
void vga_viewer_key_move(VGA_VIEWER_ROOT *root, NB_USHORT code, NB_USHORT range, NB_USHORT toggle) {
  if (root == nullptr) return;
  VGA_VIEWER_ITEM *current = root->outline_viewer ? root->outline_viewer : vga_viewer_get_selected_viewer(root);
  if (current == nullptr) {
    // Nothing has the focus: the first line that can be selected takes it.
    VGA_VIEWER_ITEM *line = top_most(&root->tree);
    // Steps over a single line that the keyboard may not select, such as a leading title. If the
    // next line has no arm_cb either, nothing is selected.
    if (line && !row_of(line).arm_cb) line = vga_viewer_get_next_item(root, line);
    if (line && row_of(line).arm_cb) {
      vga_viewer_scroll_into_view(root, line);
      vga_viewer_select(line, root, 0, 0, 1, 0);
      call_disarm(root, line);
    }
    if (code == VGA_VIEWER_MOVE_HOME) scroll_home(root);
    return;
  }
  if (current->type == VGA_VIEWER_NODE) range = toggle = 0;  // the domain's node list selects one line
  if (code < VGA_VIEWER_MOVE_UP || code > VGA_VIEWER_MOVE_END) {
    V0_ASSERT(FALSE);
    return;
  }
  // With Shift or Control, moves are confined to the siblings of current, because a multiple
  // selection lies on one level.
  const bool modifier = range || toggle;
  const NB_ULONG p = vga_viewer_get_screen_pos(root, current);
  VGA_VIEWER_ITEM *target = nullptr;
  switch (code) {
    case VGA_VIEWER_MOVE_UP:
      target = modifier ? sibling_above(current) : vga_viewer_get_prev_item(root, current);
      break;
    case VGA_VIEWER_MOVE_DOWN:
      target = modifier ? sibling_below(current) : vga_viewer_get_next_item(root, current);
      break;
    case VGA_VIEWER_MOVE_PAGE_UP: {
      // The test avoids unsigned wrap near the top: with a page height of 200, position 260 looks
      // up 60, while position 140 goes to the top line.
      VGA_VIEWER_ITEM *line = p >= root->page_height ? vga_find_viewer(root, p - root->page_height) : nullptr;
      if (line == nullptr) line = top_most(&root->tree);
      target = modifier ? sibling_near(root, current, line, true) : line;
      break;
    }
    case VGA_VIEWER_MOVE_PAGE_DOWN: {
      // A position past the end finds no line, and the move then goes to the last visible one.
      VGA_VIEWER_ITEM *line = vga_find_viewer(root, p + root->page_height);
      if (line == nullptr) line = vga_viewer_last_visible(root);
      target = modifier ? sibling_near(root, current, line, false) : line;
      break;
    }
    case VGA_VIEWER_MOVE_HOME:
      target = modifier && current->parent ? top_most(&current->parent->child_tree) : top_most(&root->tree);
      break;
    case VGA_VIEWER_MOVE_END:
      target = modifier ? bottom_most(level_tree(root, current->parent)) : vga_viewer_last_visible(root);
      break;
  }
  // A modified move that starts on a placeholder does nothing. A placeholder target is passed over
  // upwards; on a move down this leads back to current, so the focus stays.
  if (modifier) {
    // Placeholder records never join a multiple selection.
    if (is_placeholder(current)) target = nullptr;
    while (target && is_placeholder(target)) target = sibling_above(target);
  }
  // A target that cannot be selected gives way to the line after it. Moving up from the line just
  // under a title therefore comes back to current, and the test below drops the move.
  if (target && !row_of(target).arm_cb) target = vga_viewer_get_next_item(root, target);
  if (modifier && is_placeholder(target)) target = nullptr;
  if (target && target != current) {
    vga_viewer_scroll_into_view(root, target);
    vga_viewer_select(target, root, toggle, range, 1, 0);
    call_disarm(root, target);
  }
  // The view also returns to its left edge when the focus was on the top line already.
  if (code == VGA_VIEWER_MOVE_HOME) scroll_home(root);
}

namespace {
enum class KeyAction { move, scroll_left, scroll_right, space, expand, contract, select_all, deselect_all, add,
                       remove, modify };

struct KeyRow {
  unsigned long keysyms[3];  // 0 ends the list
  // Without Control such a row rejects the key, and the caller reports it as not taken.
  bool needs_control;
  KeyAction action;
  NB_USHORT code;  // for moves
};

// Keypad keys share a row with their main-keyboard twins. The code column is read only for moves.
constexpr KeyRow key_table[] = {
    {{XK_Up, XK_KP_Up, 0}, false, KeyAction::move, VGA_VIEWER_MOVE_UP},
    {{XK_Down, XK_KP_Down, 0}, false, KeyAction::move, VGA_VIEWER_MOVE_DOWN},
    {{XK_Prior, XK_KP_Prior, 0}, false, KeyAction::move, VGA_VIEWER_MOVE_PAGE_UP},
    {{XK_Next, XK_KP_Next, 0}, false, KeyAction::move, VGA_VIEWER_MOVE_PAGE_DOWN},
    {{XK_Home, XK_KP_Home, 0}, false, KeyAction::move, VGA_VIEWER_MOVE_HOME},
    {{XK_End, XK_KP_End, 0}, false, KeyAction::move, VGA_VIEWER_MOVE_END},
    {{XK_Left, XK_KP_Left, 0}, false, KeyAction::scroll_left, 0},
    {{XK_Right, XK_KP_Right, 0}, false, KeyAction::scroll_right, 0},
    {{XK_space, XK_KP_Space, 0}, false, KeyAction::space, 0},
    {{XK_plus, XK_equal, XK_KP_Add}, false, KeyAction::expand, 0},
    {{XK_minus, XK_KP_Subtract, 0}, false, KeyAction::contract, 0},
    {{XK_slash, XK_KP_Divide, 0}, true, KeyAction::select_all, 0},
    {{XK_backslash, 0, 0}, true, KeyAction::deselect_all, 0},
    {{XK_Insert, 0, 0}, false, KeyAction::add, 0},
    {{XK_Delete, XK_KP_Delete, 0}, false, KeyAction::remove, 0},
    {{XK_Return, XK_KP_Enter, 0}, false, KeyAction::modify, 0},
};
static_assert(sizeof key_table / sizeof key_table[0] == 16, "the sixteen keys of a list");

const KeyRow *find_key(unsigned long keysym, bool control) {
  for (const KeyRow &row : key_table) {
    for (unsigned long k : row.keysyms) {
      // Stopping at the 0 filler also keeps a key press without a symbol, whose keysym is 0, from
      // matching a row.
      if (k == 0) break;
      if (k == keysym) return row.needs_control && !control ? nullptr : &row;
    }
  }
  return nullptr;
}

// Select-all: every sibling of the line with the focus (of the selected
// line when no line has it); the focus stays where it was.
void select_all(VGA_VIEWER_ROOT *root) {
  VGA_VIEWER_ITEM *start = root->outline_viewer ? root->outline_viewer : vga_viewer_get_selected_viewer(root);
  if (start == nullptr) return;
  // The walk starts from the focus line; the selected line takes the focus
  // when none has it, so that a start on the top-most line still has one.
  if (root->outline_viewer == nullptr) move_outline(root, start);
  // With the range flag this takes the focus to the top line of the level. Whatever it selects on
  // the way is replaced by the next selection.
  vga_viewer_key_move(root, VGA_VIEWER_MOVE_HOME, 1, 0);
  V0_ASSERT(root->outline_viewer != NULL);
  if (root->outline_viewer == nullptr) return;
  VGA_VIEWER_ITEM *first = root->outline_viewer;
  // Leaves only the first line selected and makes it the anchor, ready for the range that follows.
  vga_viewer_select(first, root, 0, 0, 1, 1);
  call_disarm(root, first);
  vga_viewer_key_move(root, VGA_VIEWER_MOVE_END, 1, 1);
  // Toggle without the select key moves only the focus and leaves the new selection alone.
  vga_viewer_select(start, root, 1, 0, 1, 0);
  call_disarm(root, start);
  set_select_type(root);
}

// Insert, Delete and Return start the window's add, delete and modify
// commands, called like callbacks with the list's drawing widget; a window
// without the command (or a list shown by no window) ignores the key.
void window_command(VGA_VIEWER_ROOT *root, KeyAction action) {
  VGA_DIALOG_DESC *window = root->window;
  // The id indexes gvga_uid_desc, so one beyond VGA_UID_MAX is turned away before the lookup.
  if (window == nullptr || window->dialog_id > VGA_UID_MAX) return;
  const VGA_UID_DESC &row = gvga_uid_desc[window->dialog_id];
  VGA_LIST_PROC proc = action == KeyAction::add      ? row.add_proc
                       : action == KeyAction::remove ? row.delete_proc
                                                     : row.zoom_proc;
  if (proc) proc(reinterpret_cast<Widget>(root->draw_widget), nullptr, nullptr);
}
}  // namespace

NB_USHORT vga_viewer_key_command(VGA_VIEWER_ROOT *root, unsigned long keysym, NB_USHORT shift, NB_USHORT control) {
  // Keys are refused during a drag, since a key selection would move the anchor the drag measures
  // from.
  if (root == nullptr || root->dragging) return 0;
  const KeyRow *row = find_key(keysym, control != 0);
  if (row == nullptr) return 0;
  const NB_USHORT range = shift ? 1 : 0;
  const NB_USHORT toggle = control ? 1 : 0;
  switch (row->action) {
    case KeyAction::move:
      vga_viewer_key_move(root, row->code, range, toggle);
      break;
    case KeyAction::scroll_left:
      // One character to the left or right per key press.
      vga_viewer_scroll_view_horizontal(root, -gvga_viewer_char_width);
      break;
    case KeyAction::scroll_right:
      vga_viewer_scroll_view_horizontal(root, gvga_viewer_char_width);
      break;
    case KeyAction::space:
      // Space acts on the line with the focus, which a Control move may have taken away from the
      // selection. Control with Space then toggles that line, and Shift with Space extends the
      // range to it.
      if (root->outline_viewer) vga_viewer_key_select(root, root->outline_viewer, range, toggle, 1);
      break;
    case KeyAction::expand:
      // Expanding and contracting apply to a selected line, not to the one that merely has the
      // focus.
      if (VGA_VIEWER_ITEM *item = vga_viewer_get_selected_viewer(root)) vga_expand_viewer(root, item);
      break;
    case KeyAction::contract:
      if (VGA_VIEWER_ITEM *item = vga_viewer_get_selected_viewer(root)) vga_viewer_contract(root, item, 1);
      break;
    case KeyAction::select_all:
      select_all(root);
      break;
    case KeyAction::deselect_all: {
      // Fetched before clearing, because afterwards no selected line is left to say which disarm
      // procedure to call.
      VGA_VIEWER_ITEM *selected = vga_viewer_get_selected_viewer(root);
      vga_viewer_clear_selection(root);
      // The window's buttons follow, as after every keyboard selection.
      call_disarm(root, selected);
      break;
    }
    case KeyAction::add:
    case KeyAction::remove:
    case KeyAction::modify:
      window_command(root, row->action);
      break;
  }
  // The key counts as taken even when its action found nothing to do.
  return 1;
}

// ---------------------------------------------------------------- toolkit side
void vga_viewer_arm(Widget, XtPointer client_data, XtPointer call_data) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (root == nullptr || cb == nullptr || cb->event == nullptr) return;
  if (cb->event->type != ButtonPress) return;  // key presses are the key handler's
  vga_viewer_press(root, cb->event->xbutton.y, cb);
}

void vga_viewer_disarm(Widget, XtPointer client_data, XtPointer) {
  // Disarming the drawn button ends the drag and cancels its auto-scroll timer.
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  if (root) vga_viewer_stop_drag(root);
}

void vga_viewer_activate(Widget, XtPointer client_data, XtPointer call_data) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (root == nullptr || cb == nullptr || cb->event == nullptr) return;
  const int type = cb->event->type;
  if (type != ButtonPress && type != ButtonRelease) return;  // key activation is the key handler's
  // The count's address and the structure holding it are passed together, so a count corrected by
  // the click reaches act_cb through the structure.
  vga_viewer_click(root, cb->event->xbutton.x, cb->event->xbutton.y, &cb->click_count, cb);
}

void vga_viewer_motion(Widget, XtPointer client_data, XEvent *event, Boolean *) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  if (root == nullptr || event == nullptr || event->type != MotionNotify) return;
  vga_viewer_pointer_moved(root, event->xmotion.y);
}

void vga_viewer_enter_hierarchy(Widget, XtPointer client_data, XEvent *, Boolean *) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  if (root) vga_viewer_pointer_entered(root);
}

void vga_viewer_leave_hierarchy(Widget, XtPointer client_data, XEvent *, Boolean *) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  if (root) vga_viewer_pointer_left(root);
}

void vga_viewer_key_input(Widget, XtPointer client_data, XEvent *event, Boolean *) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  if (root == nullptr || event == nullptr || event->type != KeyPress || root->dragging) return;
  KeySym keysym = NoSymbol;
  char buffer[8];
  // The lookup applies Shift to the symbol, so where plus is Shift with the equal key, both forms
  // arrive as keys of the expand row. The text in buffer is not used.
  XLookupString(&event->xkey, buffer, sizeof buffer, &keysym, nullptr);
  const unsigned int state = event->xkey.state;
  vga_viewer_key_command(root, keysym, (state & ShiftMask) ? 1 : 0, (state & ControlMask) ? 1 : 0);
  // The event goes on to the other handlers.
}
