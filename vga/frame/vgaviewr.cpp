// The outline viewer: the item-type table, lines and their positions, drawing,
// scroll bars, expanding and contracting, and the Xlib drawing surface.
#include "vga/frame/vgaview.h"

#include <Xm/Xm.h>
#include <Xm/DrawnB.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <langinfo.h>

#include "platform/base/nba.h"
#include "vga/frame/vgafrmx.h"
#include "vga/frame/vgaviewi.h"

static_assert(VGA_VIEWER_NUM_ICONS == VGA_NUM_PIXMAPS, "the viewer indexes the icon sets");
static_assert(VGA_VIEWER_ICON_PLUS == VGA_ICON_PLUS && VGA_VIEWER_ICON_MINUS == VGA_ICON_MINUS &&
                  VGA_VIEWER_ICON_BLANK == VGA_ICON_BLANK,
              "icon numbers");
static_assert(VGA_VIEWER_TEXT_BUFFER_SIZE > VGA_VIEWER_MAX_TEXT_LENGTH, "room for the terminator");

// ---------------------------------------------------------------- helpers
using namespace vgaview;

namespace {
inline bool can_paint(VGA_VIEWER_ROOT *root) {
  return root->displayed && root->draw_widget != nullptr && surface()->realized(root);
}
// True when item lies strictly below ancestor in the hierarchy.
bool descends_from(const VGA_VIEWER_ITEM *item, const VGA_VIEWER_ITEM *ancestor) {
  for (const VGA_VIEWER_ITEM *p = item ? item->parent : nullptr; p; p = p->parent) {
    if (p == ancestor) return true;
  }
  return false;
}

// Builds an item's text into text (VGA_VIEWER_TEXT_BUFFER_SIZE bytes), cut to
// the longest text and terminated; returns its length.
int build_text(const VGA_VIEWER_DESC &desc, void *data, char *text) {
  text[0] = '\0';
  int text_len = desc.create_text ? desc.create_text(data, text) : 0;
  if (text_len < 0) text_len = 0;
  V0_ASSERT(text_len <= VGA_VIEWER_MAX_TEXT_LENGTH);
  if (text_len > VGA_VIEWER_MAX_TEXT_LENGTH) text_len = VGA_VIEWER_MAX_TEXT_LENGTH;
  text[text_len] = '\0';
  return text_len;
}

// One piece of a line text between tab stops: the segment and, when a tab
// stop follows it, the column the stop moves to.
struct Segment {
  const char *text;
  int length;
  bool stop;
  long column;
};

// Splits off the next segment of [p, end); p moves past it and its stop.
// A tab stop is "%t", a column in decimal and an optional closing "%".
Segment next_segment(const char *&p, const char *end) {
  Segment seg{p, 0, false, 0};
  const char *q = p;
  while (q < end) {
    if (q[0] == '%' && q + 1 < end && q[1] == 't') break;
    ++q;
  }
  seg.length = static_cast<int>(q - p);
  if (q < end) {
    seg.stop = true;
    q += 2;
    long column = 0;
    while (q < end && *q >= '0' && *q <= '9') {
      if (column < 100000) column = column * 10 + (*q - '0');
      ++q;
    }
    if (q < end && *q == '%') ++q;
    seg.column = column;
  }
  p = q;
  return seg;
}

// The number of bytes that hold at most n characters of s (of length bytes).
// A byte that starts no valid character counts as one character.
int bytes_for_chars(const char *s, int length, long n) {
  if (n <= 0) return 0;
  if (MB_CUR_MAX == 1) return static_cast<int>(std::min<long>(length, n));
  std::mbstate_t state{};
  int pos = 0;
  long chars = 0;
  // In UTF-8 a byte below 0x80 is a character of its own: the ASCII head of
  // the text is counted without the converter.
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
    while (pos < length && chars < n && static_cast<unsigned char>(s[pos]) < 0x80) {
      ++pos;
      ++chars;
    }
  }
  while (pos < length && chars < n) {
    std::size_t k = std::mbrlen(s + pos, static_cast<std::size_t>(length - pos), &state);
    if (k == static_cast<std::size_t>(-1) || k == static_cast<std::size_t>(-2) || k == 0) {
      k = 1;
      state = std::mbstate_t{};
    }
    pos += static_cast<int>(k);
    ++chars;
  }
  return std::min(pos, length);
}

inline NB_USHORT clamp_width(long width) {
  if (width < 0) return 0;
  return width > 0xFFFF ? 0xFFFF : static_cast<NB_USHORT>(width);
}

void note_width(VGA_VIEWER_ROOT *root, long width) {
  if (width > root->max_width) {
    root->max_width = clamp_width(width);
    if (root->displayed) vga_viewer_set_scroll_bars(root);
  }
}

// total_height takes a new value; the scroll bars follow.  With paint, the
// part of the window the list no longer covers is cleared (once exposed) and
// the view is redrawn when scroll_y had to change.
void set_total(VGA_VIEWER_ROOT *root, NB_ULONG total, bool paint) {
  const NB_ULONG h = line_h();
  const NB_ULONG old_scroll = root->scroll_y;
  const long long old_end = static_cast<long long>(root->total_height) - (root->v_scroll_shown ? h : 0);
  root->total_height = total;
  vga_viewer_set_scroll_bars(root);
  if (!paint || !root->exposed || !can_paint(root)) return;
  const long long new_end = static_cast<long long>(root->total_height) - (root->v_scroll_shown ? h : 0);
  if (root->scroll_y != old_scroll) {
    surface()->clear(root, 0, 0, root->width, root->height);
    vga_viewer_redraw(root, root->scroll_y, root->height, nullptr, 0);
  } else if (new_end < old_end) {
    const long long top = std::max<long long>(new_end - root->scroll_y, 0);
    const long long bottom = std::min<long long>(old_end - root->scroll_y, root->height);
    if (bottom > top) surface()->clear(root, 0, static_cast<int>(top), root->width, static_cast<int>(bottom - top));
  }
}

// Moves lines by delta (see vga_viewer_shuffle); paint decides whether the
// window is touched.
// While the list is not displayed only the heights are kept here: the
// positions of the lines below are marked stale and recomputed on the next read.
void shuffle(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *from, VGA_VIEWER_ITEM *parent, NB_LONG delta, bool paint) {
  const bool lazy = root && !root->displayed;
  VGA_VIEWER_ITEM *level = parent;
  for (;;) {
    if (!lazy) {
      if (level == nullptr && root && from && from == top_most(&root->tree)) {
        // Every line of the top level moves: its base moves instead.
        root->top_base -= static_cast<NB_ULONG>(delta);
      } else {
        for (VGA_VIEWER_ITEM *s = from; s; s = sibling_below(s)) s->y_offset += static_cast<NB_ULONG>(delta);
      }
    } else if (from) {
      root->positions_stale = 1;
    }
    if (level == nullptr) break;
    // A collapsed line (or one in no list) ends the walk: its height is one line.
    if (!level->expanded || !in_list(level)) return;
    level->height += static_cast<NB_ULONG>(delta);
    from = sibling_below(level);
    level = level->parent;
  }
  if (root && root->displayed) set_total(root, root->total_height + static_cast<NB_ULONG>(delta), paint);
}

// Packs the lines of one level from the top (the first at start), and the
// levels under them.
void pack_level(NTL_AVL_TREE *tree, NB_ULONG start) {
  NB_ULONG k = start;
  for (VGA_VIEWER_ITEM *c = top_most(tree); c; c = sibling_below(c)) {
    c->y_offset = k;
    k += c->height;
    if (c->child_count > 0) pack_level(&c->child_tree, 0);
  }
}

// Collapses the children of a contracting line without moving anything else:
// each child is collapsed, deselected and packed again from the top.
void collapse_children(VGA_VIEWER_ITEM *item) {
  const NB_ULONG h = line_h();
  NB_ULONG k = 0;
  for (VGA_VIEWER_ITEM *c = top_most(&item->child_tree); c; c = sibling_below(c)) {
    if (c->expanded) {
      collapse_children(c);
      c->expanded = 0;
      c->height = h;
    }
    c->selected = 0;
    c->y_offset = k;
    k += h;
  }
}

void contract_item(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, bool paint) {
  if (root == nullptr || item == nullptr || !item->expanded || !in_list(item)) return;
  const NB_ULONG h = line_h();
  collapse_children(item);
  item->expanded = 0;
  const NB_ULONG r = item->height - h;
  item->height = h;

  if (root->select_count > 0 && descends_from(root->select_anchor, item)) {
    // The selection lay among the hidden lines: it is dropped.
    root->select_count = 0;
    root->select_anchor = nullptr;
    root->select_type = VGA_VIEWER_SELECT_NONE;
    vga_viewer_stop_drag(root);
    const VGA_VIEWER_DESC &desc = row_of(item);
    if (root->displayed && root->window && root->window->displayed && desc.set_button_states) {
      desc.set_button_states(root->window);
    }
  }
  // The keyboard focus never stays on a hidden line: it moves to the line
  // that hid it.
  if (descends_from(root->outline_viewer, item)) root->outline_viewer = item;
  if (descends_from(root->last_dragged, item)) vga_viewer_stop_drag(root);

  // Positions and heights are always kept; the flag only decides painting.
  if (r > 0) shuffle(root, sibling_below(item), item->parent, -static_cast<NB_LONG>(r), paint);
  if (paint && root->displayed && vga_viewer_item_shown(item)) {
    if (r > 0) {
      vga_viewer_redraw(root, vga_viewer_get_screen_pos(root, item), 0, item, 1);
    } else {
      vga_update_viewer(root, item);
    }
  }
}

// Takes every descendant of a line that is being deleted out of its trees.
// The line was contracted first, so no selection or focus lies among them;
// the references are cleared all the same.  Nothing else moves: the
// deleted line's own removal closes the gap.
void release_children(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  while (VGA_VIEWER_ITEM *child = top_most(&item->child_tree)) {
    release_children(root, child);
    if (child->selected) {
      child->selected = 0;
      --root->select_count;
    }
    if (root->select_anchor == child) root->select_anchor = nullptr;
    if (root->outline_viewer == child) root->outline_viewer = nullptr;
    if (root->last_dragged == child) vga_viewer_stop_drag(root);
    if (root->last_activated == child) root->last_activated = nullptr;
    ntl_avl_delete(&item->child_tree, &child->leaf);
    --item->child_count;
  }
}
}  // namespace

// ---------------------------------------------------------------- roots
void vga_viewer_refresh_positions(VGA_VIEWER_ROOT *root) {
  if (root == nullptr || !root->positions_stale) return;
  root->positions_stale = 0;
  pack_level(&root->tree, root->top_base);
}

NB_ULONG vga_viewer_ypos(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  if (item == nullptr) return 0;
  vga_viewer_refresh_positions(root);
  return item->parent == nullptr && root ? item->y_offset - root->top_base : item->y_offset;
}

NB_LONG vga_viewer_compare_ypos(const void *a, const void *b) {
  return static_cast<NB_LONG>(*static_cast<const NB_ULONG *>(b) - *static_cast<const NB_ULONG *>(a));
}

NB_USHORT vga_viewer_init_root(VGA_VIEWER_ROOT *root) {
  if (root == nullptr) return 0;
  std::memset(root, 0, sizeof *root);
  root->handle = nba_create_handle(root);
  if (root->handle == 0) return 0;
  root->select_type = VGA_VIEWER_SELECT_NONE;
  ntl_avl_init_tree(&root->tree, vga_viewer_compare_ypos);
  return 1;
}

void vga_viewer_destroy_root(VGA_VIEWER_ROOT *root) {
  if (root == nullptr) return;
  if (root->drag_timer) {
    surface()->remove_timer(root->drag_timer);
    root->drag_timer = 0;
  }
  if (root->scrollbar_timer) {
    surface()->remove_timer(root->scrollbar_timer);
    root->scrollbar_timer = 0;
  }
  if (root->handle) nba_destroy_handle(root->handle);
  root->handle = 0;
}

VGA_VIEWER_ROOT *vga_viewer_root_of(void *client_data) {
  const NBA_HANDLE handle = static_cast<NBA_HANDLE>(reinterpret_cast<std::uintptr_t>(client_data));
  if (handle == 0) return nullptr;
  return static_cast<VGA_VIEWER_ROOT *>(nba_validate_handle(handle));
}

void *vga_viewer_client_data(const VGA_VIEWER_ROOT *root) {
  return reinterpret_cast<void *>(static_cast<std::uintptr_t>(root->handle));
}

// ---------------------------------------------------------------- lines
void vga_create_viewer(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_UCHAR type, void *data,
                       VGA_VIEWER_ITEM *parent, VGA_VIEWER_ITEM *after) {
  if (item == nullptr) return;
  if (type >= VGA_VIEWER_NUM_TYPES) {
    V0_ASSERT(type < VGA_VIEWER_NUM_TYPES);
    return;
  }
  // Preparing a line that is linked into a list would cut it out of its
  // tree.  (A record that was only zeroed also reads as in a tree, but it has
  // no links.)
  const bool linked = AVL_IN_TREE(item->leaf) &&
                      (item->leaf.parent != nullptr || (root && level_tree(root, parent)->root == &item->leaf));
  if (linked) {
    V0_ASSERT(!linked);
    return;
  }
  const NB_ULONG h = line_h();
  ntl_avl_init_node(&item->leaf, item, &item->y_offset);
  item->y_offset = after ? after->y_offset + after->height : 0;
  item->type = type;
  item->data = data;
  item->parent = parent;
  item->expanded = 0;
  item->selected = 0;
  item->child_count = 0;
  item->height = h;
  ntl_avl_init_tree(&item->child_tree, vga_viewer_compare_ypos);
  if (root == nullptr) return;
  if (after != nullptr && (after->parent != parent || !in_list(after))) {
    V0_ASSERT(after->parent == parent && AVL_IN_TREE(after->leaf));
    return;
  }

  NTL_AVL_TREE *tree = level_tree(root, parent);
  VGA_VIEWER_ITEM *from = after ? sibling_below(after) : top_most(tree);
  shuffle(root, from, parent, static_cast<NB_LONG>(h), true);
  // At the top of the top level the position is the base (moved by the shuffle).
  if (after == nullptr && parent == nullptr) item->y_offset = root->top_base;
  // Filed by place (directly below after, or at the top), not by comparing
  // positions: while the list's positions are stale its keys are not in order.
  if (!ntl_avl_insert_before(tree, &item->leaf, after ? &after->leaf : nullptr)) {
    V0_ASSERT(FALSE);
    shuffle(root, from, parent, -static_cast<NB_LONG>(h), true);
    return;
  }
  if (parent) {
    ++parent->child_count;
  } else {
    ++root->top_count;
  }

  char text[VGA_VIEWER_TEXT_BUFFER_SIZE];
  build_text(gvga_viewer_types[type], data, text);
  note_width(root, vga_viewer_line_width(type, text));

  if (root->displayed && vga_viewer_item_shown(item)) {
    vga_viewer_redraw(root, vga_viewer_get_screen_pos(root, item), 0, item, 1);
  }
  if (parent && parent->child_count == 1 && root->displayed && vga_viewer_item_shown(parent)) {
    vga_update_viewer(root, parent);
  }
}

void vga_delete_viewer(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *viewer, NB_USHORT redraw) {
  if (root == nullptr || viewer == nullptr || !in_list(viewer)) return;
  const bool paint = redraw != 0;
  if (viewer->expanded) contract_item(root, viewer, false);

  VGA_VIEWER_ITEM *parent = viewer->parent;
  const bool was_shown = vga_viewer_item_shown(viewer);
  const NB_ULONG pos = was_shown && paint && root->displayed ? vga_viewer_get_screen_pos(root, viewer) : 0;
  VGA_VIEWER_ITEM *next = paint ? vga_viewer_get_next_item(root, viewer) : nullptr;
  VGA_VIEWER_ITEM *below = sibling_below(viewer);

  release_children(root, viewer);

  const bool was_selected = viewer->selected != 0;
  if (viewer->selected) {
    viewer->selected = 0;
    --root->select_count;
  }
  if (root->outline_viewer == viewer) root->outline_viewer = nullptr;

  VGA_VIEWER_ITEM *next_selected = nullptr;
  if (root->select_anchor == viewer) {
    if (!was_selected && root->select_count <= 0) {
      // An anchor left over from a cleared selection carries no selection
      // to hand on.
      root->select_anchor = nullptr;
      root->select_count = 0;
      root->select_type = VGA_VIEWER_SELECT_NONE;
    } else {
      if (root->select_count > 0) {
        root->select_anchor = top_most(level_tree(root, parent));
        next_selected = vga_viewer_get_selected_viewer(root);
        V0_ASSERT(next_selected != NULL);
      } else {
        next_selected = below;
        if (next_selected == nullptr) {
          next_selected = sibling_above(viewer);
          if (next_selected) {
            while (next_selected->height > line_h() && next_selected->child_count > 0) {
              next_selected = bottom_most(&next_selected->child_tree);
            }
          } else {
            next_selected = parent;
          }
        }
        if (next_selected && !row_of(next_selected).arm_cb) {
          VGA_VIEWER_ITEM *n = vga_viewer_get_next_item(root, next_selected);
          if (n == viewer) n = vga_viewer_get_next_item(root, viewer);
          next_selected = n;
        }
      }
      if (next_selected == nullptr || next_selected == viewer) {
        V0_ASSERT(next_selected != viewer);
        next_selected = nullptr;
        root->select_anchor = nullptr;
        root->select_count = 0;
        root->select_type = VGA_VIEWER_SELECT_NONE;
      } else {
        root->select_anchor = next_selected;
        if (root->outline_viewer == nullptr) root->outline_viewer = next_selected;
        if (!next_selected->selected) {
          next_selected->selected = 1;
          ++root->select_count;
        }
        root->select_type = next_selected->type;
      }
    }
  }

  vga_viewer_stop_drag(root);
  if (root->last_activated == viewer) root->last_activated = nullptr;
  V0_ASSERT(root->select_anchor != viewer);
  V0_ASSERT(root->outline_viewer != viewer);
  V0_ASSERT(root->last_dragged != viewer);

  const VGA_VIEWER_DESC &desc = row_of(viewer);
  if (was_selected && paint && desc.set_button_states && root->window && root->window->displayed) {
    desc.set_button_states(root->window);
  }

  ntl_avl_delete(level_tree(root, parent), &viewer->leaf);
  if (parent) {
    --parent->child_count;
  } else if (--root->top_count == 0) {
    root->max_width = 0;
    if (root->displayed) vga_viewer_set_scroll_bars(root);
  }

  // Positions and heights are always kept; the flag only decides painting.
  shuffle(root, below, parent, -static_cast<NB_LONG>(viewer->height), paint);
  if (paint && root->displayed) {
    if (was_shown) vga_viewer_redraw(root, pos, 0, next, 1);
    if (parent && parent->child_count == 0 && vga_viewer_item_shown(parent)) vga_update_viewer(root, parent);
    if (next_selected && next_selected != next) vga_update_viewer(root, next_selected);
  }
}

void vga_update_viewer(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  if (root == nullptr || item == nullptr || !root->displayed || !vga_viewer_item_shown(item)) return;
  vga_viewer_redraw(root, vga_viewer_get_screen_pos(root, item), line_h(), item, 1);
}

void vga_viewer_copy_state(VGA_VIEWER_ITEM *source, VGA_VIEWER_ITEM *target, VGA_VIEWER_ROOT *root) {
  if (source == nullptr || target == nullptr) return;
  if (source->expanded && !target->expanded) {
    vga_expand_viewer(root, target);
  } else if (!source->expanded && target->expanded) {
    vga_viewer_contract(root, target, 1);
  }
}

void vga_viewer_shuffle(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *from, VGA_VIEWER_ITEM *parent, NB_LONG delta) {
  vga_viewer_refresh_positions(root);
  shuffle(root, from, parent, delta, true);
}

NB_USHORT vga_viewer_item_shown(const VGA_VIEWER_ITEM *item) {
  if (item == nullptr || !in_list(item)) return 0;
  for (const VGA_VIEWER_ITEM *p = item->parent; p; p = p->parent) {
    if (!p->expanded || !in_list(p)) return 0;
  }
  return 1;
}

VGA_VIEWER_ITEM *vga_find_viewer(VGA_VIEWER_ROOT *root, NB_ULONG y) {
  if (root == nullptr) return nullptr;
  vga_viewer_refresh_positions(root);
  const NB_ULONG h = line_h();
  NB_ULONG k = y + 1 + root->top_base;
  NTL_AVL_TREE *tree = &root->tree;
  for (;;) {
    VGA_VIEWER_ITEM *item = static_cast<VGA_VIEWER_ITEM *>(ntl_avl_find_next(tree, &k));
    if (item == nullptr) return nullptr;
    NB_ULONG r = k - item->y_offset;
    if (r <= h) return item;
    if (!item->expanded) return nullptr;
    k = r - h;
    tree = &item->child_tree;
  }
}

NB_ULONG vga_viewer_get_screen_pos(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  vga_viewer_refresh_positions(root);
  const NB_ULONG h = line_h();
  NB_ULONG pos = 0;
  for (VGA_VIEWER_ITEM *p = item; p; p = p->parent) pos += p->y_offset + h;
  return pos - h - (root ? root->top_base : 0);
}

VGA_VIEWER_ITEM *vga_viewer_get_next_item(VGA_VIEWER_ROOT *, VGA_VIEWER_ITEM *item) {
  if (item == nullptr || !in_list(item)) return nullptr;
  if (item->height > line_h() && item->child_count > 0) return top_most(&item->child_tree);
  for (VGA_VIEWER_ITEM *p = item; p; p = p->parent) {
    VGA_VIEWER_ITEM *below = sibling_below(p);
    if (below) return below;
  }
  return nullptr;
}

VGA_VIEWER_ITEM *vga_viewer_get_prev_item(VGA_VIEWER_ROOT *, VGA_VIEWER_ITEM *item) {
  if (item == nullptr || !in_list(item)) return nullptr;
  VGA_VIEWER_ITEM *above = sibling_above(item);
  if (above == nullptr) return item->parent;
  while (above->height > line_h() && above->child_count > 0) above = bottom_most(&above->child_tree);
  return above;
}

VGA_VIEWER_ITEM *vga_viewer_first_line(VGA_VIEWER_ROOT *root) { return root ? top_most(&root->tree) : nullptr; }

VGA_VIEWER_ITEM *vga_viewer_last_visible(VGA_VIEWER_ROOT *root) {
  if (root == nullptr) return nullptr;
  VGA_VIEWER_ITEM *item = bottom_most(&root->tree);
  while (item && item->height > line_h() && item->child_count > 0) item = bottom_most(&item->child_tree);
  return item;
}

VGA_VIEWER_ITEM *vga_viewer_get_selected_viewer(VGA_VIEWER_ROOT *root) {
  if (root == nullptr || root->select_count <= 0) return nullptr;
  if (root->outline_viewer && root->outline_viewer->selected) return root->outline_viewer;
  VGA_VIEWER_ITEM *viewer = root->select_anchor;
  V0_ASSERT(viewer != NULL);
  if (viewer == nullptr) return nullptr;
  if (viewer->selected) return viewer;
  for (VGA_VIEWER_ITEM *it = bottom_most(level_tree(root, viewer->parent)); it; it = sibling_above(it)) {
    if (it->selected) return it;
  }
  return nullptr;
}

void *vga_viewer_get_selection(VGA_VIEWER_ROOT *root, NB_UCHAR *type) {
  if (root == nullptr) return nullptr;
  if (type) *type = root->select_type;
  VGA_VIEWER_ITEM *item = vga_viewer_get_selected_viewer(root);
  return item ? item->data : nullptr;
}

// ---------------------------------------------------------------- attaching
void vga_viewer_attach(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET draw_widget, VGA_VIEWER_WIDGET h_scroll_bar,
                       VGA_VIEWER_WIDGET v_scroll_bar, NB_USHORT width, NB_USHORT height) {
  if (root == nullptr) return;
  const NB_ULONG h = line_h();
  root->displayed = 1;
  root->exposed = 0;
  root->draw_widget = draw_widget;
  root->h_scroll_bar = h_scroll_bar;
  root->v_scroll_bar = v_scroll_bar;
  root->width = width;
  root->height = height;
  root->scroll_x = 0;
  root->scroll_y = 0;
  // Siblings are packed: the bottom-most item ends the list.
  vga_viewer_refresh_positions(root);
  VGA_VIEWER_ITEM *bottom = bottom_most(&root->tree);
  NB_ULONG total = bottom ? bottom->y_offset - root->top_base + bottom->height : 0;
  if (total > height) {
    total += h;
    root->v_scroll_shown = 1;
  } else {
    root->v_scroll_shown = 0;
  }
  root->total_height = total;
  if (v_scroll_bar) surface()->set_scroll_increment(root, v_scroll_bar, h);
  if (h_scroll_bar) surface()->set_scroll_increment(root, h_scroll_bar, static_cast<NB_ULONG>(char_w()));
  vga_viewer_set_scroll_bars(root);
}

void vga_viewer_detach(VGA_VIEWER_ROOT *root) {
  if (root == nullptr) return;
  // A drag and a pending recomputation end with the display.
  vga_viewer_stop_drag(root);
  if (root->scrollbar_timer) {
    surface()->remove_timer(root->scrollbar_timer);
    root->scrollbar_timer = 0;
  }
  // Every selected item is deselected without painting: the window is
  // cleared below.  All of them are siblings of the anchor.
  VGA_VIEWER_ITEM *anchor = root->select_anchor;
  if (anchor && in_list(anchor) && root->select_count > 0) {
    NB_LONG left = root->select_count;
    for (VGA_VIEWER_ITEM *it = bottom_most(level_tree(root, anchor->parent)); it && left > 0; it = sibling_above(it)) {
      if (it->selected) {
        it->selected = 0;
        --left;
      }
    }
  }
  root->select_count = 0;
  root->select_type = VGA_VIEWER_SELECT_NONE;
  root->select_anchor = nullptr;
  root->outline_viewer = nullptr;
  if (root->draw_widget && surface()->realized(root)) surface()->clear(root, 0, 0, root->width, root->height);
  root->displayed = 0;
  root->exposed = 0;
  root->draw_widget = nullptr;
  root->h_scroll_bar = nullptr;
  root->v_scroll_bar = nullptr;
  root->total_height = 0;
  root->page_height = 0;
  root->v_scroll_shown = 0;
}

// ---------------------------------------------------------------- drawing
int vga_viewer_text_width(const char *text) {
  if (text == nullptr) return 0;
  const char *p = text;
  const char *end = text + std::strlen(text);
  bool any_stop = false;
  long column = 0;
  const char *after = text;
  for (;;) {
    Segment seg = next_segment(p, end);
    if (!seg.stop) break;
    any_stop = true;
    column = seg.column;
    after = p;
  }
  if (!any_stop) return surface()->text_width(text, static_cast<int>(end - text));
  return static_cast<int>(column * char_w()) + surface()->text_width(after, static_cast<int>(end - after));
}

int vga_viewer_line_width(NB_UCHAR type, const char *text) {
  if (type >= VGA_VIEWER_NUM_TYPES) return 0;
  const VGA_VIEWER_DESC &desc = gvga_viewer_types[type];
  long width = static_cast<long>(desc.level) * gvga_viewer_indent_width;
  if (desc.expandable || !desc.no_expand_space) width += gvga_viewer_expand_icon_width;
  if (desc.show_icon) width += gvga_viewer_icon_width + 4;
  width += vga_viewer_text_width(text);
  return static_cast<int>(std::min<long>(width, INT_MAX));
}

void vga_draw_viewer(VGA_VIEWER_ROOT *root, NB_ULONG y, VGA_VIEWER_ITEM *item) {
  if (root == nullptr || item == nullptr || !can_paint(root)) return;
  const VGA_VIEWER_SURFACE *s = surface();
  const VGA_VIEWER_DESC &desc = row_of(item);
  const int h = static_cast<int>(line_h());
  const int w = static_cast<int>(static_cast<long long>(y) - static_cast<long long>(root->scroll_y));

  if (item == root->outline_viewer) s->clear(root, 0, w, root->width, h);
  VGA_VIEWER_GC gc = VGA_VIEWER_GC_NORMAL;
  NB_USHORT inverted = 0;
  if (item->selected) {
    s->fill(root, VGA_VIEWER_GC_NORMAL, 0, w, root->width, h);
    gc = VGA_VIEWER_GC_INVERTED;
    inverted = 1;
  }

  long x = static_cast<long>(desc.level) * gvga_viewer_indent_width - static_cast<long>(root->scroll_x);
  if (desc.expandable) {
    if (item->child_count > 0) {
      s->icon(root, gc, inverted, item->expanded ? VGA_VIEWER_ICON_MINUS : VGA_VIEWER_ICON_PLUS, static_cast<int>(x),
              w + gvga_viewer_expand_icon_y, gvga_viewer_expand_icon_width, gvga_viewer_expand_icon_height);
    }
    x += gvga_viewer_expand_icon_width;
  } else if (!desc.no_expand_space) {
    x += gvga_viewer_expand_icon_width;
  }
  if (desc.show_icon) {
    const int icon = desc.choose_icon ? desc.choose_icon(item->data) : VGA_VIEWER_ICON_BLANK;
    if (icon >= 0 && icon < VGA_VIEWER_NUM_ICONS) {
      s->icon(root, gc, inverted, icon, static_cast<int>(x), w + gvga_viewer_icon_y, gvga_viewer_icon_width,
              gvga_viewer_icon_height);
    } else {
      V0_ASSERT(icon >= 0 && icon < VGA_VIEWER_NUM_ICONS);
    }
    x += gvga_viewer_icon_width + 4;
  }

  char text[VGA_VIEWER_TEXT_BUFFER_SIZE];
  const int text_len = build_text(desc, item->data, text);
  note_width(root, x + static_cast<long>(root->scroll_x) + vga_viewer_text_width(text));

  // The pieces between the tab stops go to the surface together.
  const int baseline = w + gvga_viewer_text_y;
  constexpr int kPieces = 32;
  VGA_VIEWER_TEXT_PIECE pieces[kPieces];
  int count = 0;
  auto flush = [&]() {
    if (count == 0) return;
    if (s->texts) {
      s->texts(root, gc, baseline, pieces, count);
    } else {
      for (int i = 0; i < count; ++i) s->text(root, gc, pieces[i].x, baseline, pieces[i].text, pieces[i].length);
    }
    count = 0;
  };
  const char *p = text;
  const char *end = text + text_len;
  long c = 0;
  for (;;) {
    Segment seg = next_segment(p, end);
    int length = seg.length;
    if (seg.stop) length = seg.column > c ? bytes_for_chars(seg.text, seg.length, seg.column - c) : 0;
    if (length > 0) {
      if (count == kPieces) flush();
      pieces[count++] = VGA_VIEWER_TEXT_PIECE{static_cast<int>(x + c * char_w()), seg.text, length};
    }
    if (!seg.stop) break;
    c = seg.column;
  }
  flush();

  if (desc.decor_cb) desc.decor_cb(item->data, root->draw_widget, static_cast<int>(x), w, s->gc(gc));
  if (item == root->outline_viewer) s->rectangle(root, VGA_VIEWER_GC_OUTLINE, 0, w, root->width - 1, h - 1);
}

void vga_viewer_redraw(VGA_VIEWER_ROOT *root, NB_ULONG y, NB_ULONG height, VGA_VIEWER_ITEM *item, NB_USHORT clear) {
  if (root == nullptr || root->draw_widget == nullptr || !surface()->realized(root)) return;
  const NB_ULONG h = line_h();
  long long top, bottom;
  if (root->v_scroll_shown) {
    top = root->scroll_y;
    bottom = static_cast<long long>(root->scroll_y) + root->height;
  } else {
    top = 0;
    bottom = root->total_height;
  }
  const long long start = std::max<long long>(y, top);
  const long long end = height == 0 ? bottom : std::min<long long>(bottom, static_cast<long long>(y) + height);
  if (start >= end) return;
  if (clear) {
    surface()->clear(root, 0, static_cast<int>(start - static_cast<long long>(root->scroll_y)), root->width,
                     static_cast<int>(end - start));
  }
  VGA_VIEWER_ITEM *line;
  long long pos;
  if (item && start == static_cast<long long>(y)) {
    line = item;
    pos = y;
  } else {
    line = vga_find_viewer(root, static_cast<NB_ULONG>(start));
    if (line == nullptr) return;
    pos = vga_viewer_get_screen_pos(root, line);
  }
  while (line && pos < end) {
    vga_draw_viewer(root, static_cast<NB_ULONG>(pos), line);
    pos += h;
    line = vga_viewer_get_next_item(root, line);
  }
}

void vga_viewer_redraw_view(VGA_VIEWER_ROOT *root) {
  if (root == nullptr || root->height == 0) return;
  vga_viewer_redraw(root, root->scroll_y, root->height, nullptr, 1);
}

void vga_viewer_set_scroll_bars(VGA_VIEWER_ROOT *root) {
  if (root == nullptr) return;
  const VGA_VIEWER_SURFACE *s = surface();
  const long long h = line_h();
  const long long cw = char_w();

  if (root->max_width > root->width) {
    const NB_ULONG limit = static_cast<NB_ULONG>(root->max_width - root->width);
    if (root->scroll_x > limit) root->scroll_x = limit;
    const long long page = root->width < 2 * cw ? cw : root->width - cw;
    if (root->h_scroll_bar) {
      s->show_scroll_bar(root, root->h_scroll_bar, root->max_width, root->width, root->scroll_x,
                         static_cast<NB_ULONG>(page));
    }
  } else {
    root->scroll_x = 0;
    if (root->h_scroll_bar) s->hide_scroll_bar(root, root->h_scroll_bar);
  }

  long long total = root->total_height;
  if (root->v_scroll_shown) {
    if (!(total - h > root->height)) total -= h;
  } else if (total > root->height) {
    total += h;
  }
  if (total < 0) total = 0;
  root->total_height = static_cast<NB_ULONG>(total);
  if (total > root->height) {
    const long long limit = total - root->height;
    root->scroll_y = round_down(static_cast<NB_ULONG>(std::min<long long>(root->scroll_y, limit)));
    const long long page = root->height < 2 * h ? h : root->height - h;
    if (root->v_scroll_bar) {
      s->show_scroll_bar(root, root->v_scroll_bar, root->total_height, root->height, root->scroll_y,
                         static_cast<NB_ULONG>(page));
    }
    root->v_scroll_shown = 1;
    const long long page_height = (root->height / h) * h - h;
    root->page_height = static_cast<NB_ULONG>(std::max<long long>(page_height, 0));
  } else {
    root->scroll_y = 0;
    if (root->v_scroll_bar) s->hide_scroll_bar(root, root->v_scroll_bar);
    root->v_scroll_shown = 0;
    root->page_height = root->height;
  }
}

void vga_viewer_set_width(VGA_VIEWER_ROOT *root, NB_USHORT width) {
  if (root == nullptr) return;
  root->max_width = width;
  if (root->displayed) vga_viewer_set_scroll_bars(root);
}

void vga_viewer_set_height(VGA_VIEWER_ROOT *root, NB_ULONG height) {
  if (root == nullptr) return;
  set_total(root, height, true);
}

void vga_viewer_add_underline(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, int x, int y, const char *pattern) {
  if (root == nullptr || item == nullptr || pattern == nullptr || !can_paint(root)) return;
  char expanded[VGA_VIEWER_TEXT_BUFFER_SIZE];
  vga_tab_msg(expanded, sizeof expanded, pattern);
  const VGA_VIEWER_GC gc = item->selected ? VGA_VIEWER_GC_INVERTED : VGA_VIEWER_GC_NORMAL;
  const long cw = char_w();
  const int line_y = y + static_cast<int>(line_h()) - 2;
  const long length = static_cast<long>(std::strlen(expanded));
  long i = 0;
  while (i < length) {
    if (expanded[i] == ' ') {
      ++i;
      continue;
    }
    const long start = i;
    while (i < length && expanded[i] != ' ') ++i;
    if (expanded[start] == '-') {
      surface()->line(root, gc, static_cast<int>(x + start * cw), line_y, static_cast<int>(x + i * cw - 1), line_y);
    }
  }
}

void vga_viewer_scroll_view(VGA_VIEWER_ROOT *root, NB_LONG delta) {
  if (root == nullptr || !root->displayed) return;
  long long sy = root->scroll_y;
  if (delta < 0) {
    sy -= std::min<long long>(-static_cast<long long>(delta), sy);
  } else if (delta > 0) {
    if (root->total_height <= root->height) return;
    sy = std::min<long long>(sy + delta, static_cast<long long>(root->total_height) - root->height);
  }
  const NB_ULONG rounded = round_down(static_cast<NB_ULONG>(sy));
  if (rounded == root->scroll_y) return;
  root->scroll_y = rounded;
  if (root->v_scroll_bar) surface()->set_scroll_value(root, root->v_scroll_bar, root->scroll_y);
  vga_viewer_redraw_view(root);
}

void vga_viewer_scroll_view_horizontal(VGA_VIEWER_ROOT *root, NB_LONG delta) {
  if (root == nullptr || !root->displayed) return;
  long long sx = root->scroll_x;
  if (delta < 0) {
    sx -= std::min<long long>(-static_cast<long long>(delta), sx);
  } else if (delta > 0) {
    if (root->max_width <= root->width) return;
    sx = std::min<long long>(sx + delta, static_cast<long long>(root->max_width) - root->width);
  }
  if (static_cast<NB_ULONG>(sx) == root->scroll_x) return;
  root->scroll_x = static_cast<NB_ULONG>(sx);
  if (root->h_scroll_bar) surface()->set_scroll_value(root, root->h_scroll_bar, root->scroll_x);
  vga_viewer_redraw_view(root);
}

void vga_viewer_scroll_into_view(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  if (root == nullptr || item == nullptr || !root->displayed) return;
  const long long t = vga_viewer_get_screen_pos(root, item);
  const long long sy = root->scroll_y;
  if (t < sy) {
    vga_viewer_scroll_view(root, static_cast<NB_LONG>(t - sy));
  } else if (t > sy + static_cast<long long>(root->page_height)) {
    vga_viewer_scroll_view(root, static_cast<NB_LONG>(t - sy - static_cast<long long>(root->page_height)));
  }
}

namespace {
void expand_ancestors(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  if (item == nullptr) return;
  expand_ancestors(root, item->parent);
  if (!item->expanded) vga_expand_viewer(root, item);
}
}  // namespace

void vga_viewer_set_view(VGA_VIEWER_ITEM *item, VGA_VIEWER_ROOT *root) {
  if (root == nullptr || item == nullptr || !root->displayed || !in_list(item)) return;
  expand_ancestors(root, item->parent);
  const long long h = line_h();
  const long long p = vga_viewer_get_screen_pos(root, item);
  const long long sy = root->scroll_y;
  if (p < sy || p > sy + root->height - h) {
    vga_viewer_scroll_view(root, static_cast<NB_LONG>((p + h / 2) - (root->height / 2 + sy)));
  }
}

void vga_expand_viewer(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item) {
  if (root == nullptr || item == nullptr || item->expanded || !in_list(item)) return;
  // The children's heights (one line each, as they are collapsed).
  NB_ULONG d = 0;
  for (VGA_VIEWER_ITEM *c = top_most(&item->child_tree); c; c = sibling_below(c)) d += c->height;
  if (d > 0) {
    shuffle(root, sibling_below(item), item->parent, static_cast<NB_LONG>(d), true);
    item->height += d;
    item->expanded = 1;
    if (root->displayed && vga_viewer_item_shown(item)) {
      vga_viewer_redraw(root, vga_viewer_get_screen_pos(root, item), 0, item, 1);
    }
  } else {
    item->expanded = 1;
    vga_update_viewer(root, item);
  }
}

void vga_viewer_contract(VGA_VIEWER_ROOT *root, VGA_VIEWER_ITEM *item, NB_USHORT redraw) {
  contract_item(root, item, redraw != 0);
}

NB_USHORT vga_viewer_check_expand(const VGA_VIEWER_DESC *desc, NB_LONG x) {
  if (desc == nullptr || !desc->expandable) return 0;
  const NB_LONG left = static_cast<NB_LONG>(desc->level) * gvga_viewer_indent_width;
  return x >= left && x < left + gvga_viewer_expand_icon_width ? 1 : 0;
}

// ---------------------------------------------------------------- callbacks, model halves
void vga_viewer_resized(VGA_VIEWER_ROOT *root, NB_USHORT width, NB_USHORT height) {
  if (root == nullptr) return;
  root->width = width;
  root->height = height;
  if (root->displayed && root->scrollbar_timer == 0) {
    root->scrollbar_timer = surface()->add_timer(root, 0, vga_viewer_scrollbar_timer, root->handle);
  }
}

void vga_viewer_exposed(VGA_VIEWER_ROOT *root, int y, int height) {
  if (root == nullptr || !root->displayed) return;
  root->exposed = 1;
  if (height <= 0) return;
  const long long band_y = static_cast<long long>(root->scroll_y) + std::max(y, 0);
  vga_viewer_redraw(root, static_cast<NB_ULONG>(band_y), static_cast<NB_ULONG>(height), nullptr, 0);
}

void vga_viewer_scrolled(VGA_VIEWER_ROOT *root, NB_USHORT vertical, NB_LONG value) {
  if (root == nullptr || !root->displayed) return;
  const NB_ULONG v = value > 0 ? static_cast<NB_ULONG>(value) : 0;
  if (vertical) {
    root->scroll_y = round_down(v);
  } else {
    root->scroll_x = v;
  }
  vga_viewer_redraw_view(root);
}

void vga_viewer_scroll_dragged(VGA_VIEWER_ROOT *root, NB_USHORT vertical, NB_LONG value) {
  if (root == nullptr || !root->displayed) return;
  if (vertical) {
    const long long h = line_h();
    const long long sy = root->scroll_y;
    if (sy >= h && sy + root->height <= static_cast<long long>(root->total_height) - h &&
        std::llabs(static_cast<long long>(value) - sy) < h) {
      return;
    }
    vga_viewer_scrolled(root, 1, value);
  } else {
    const long long cw = char_w();
    const long long sx = root->scroll_x;
    if (sx >= cw && root->width + sx <= static_cast<long long>(root->max_width) - cw &&
        std::llabs(static_cast<long long>(value) - sx) < cw) {
      return;
    }
    root->scroll_x = value > 0 ? static_cast<NB_ULONG>(value) : 0;
    vga_viewer_redraw_view(root);
  }
}

void vga_viewer_scrollbar_timer(void *client_data, unsigned long *) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  if (root == nullptr) return;
  root->scrollbar_timer = 0;  // this timer has fired: its id is free for reuse
  if (!root->displayed) return;
  vga_viewer_set_scroll_bars(root);
  if (root->draw_widget && surface()->realized(root)) {
    surface()->clear(root, 0, 0, root->width, root->height);
    vga_viewer_redraw(root, root->scroll_y, root->height, nullptr, 0);
  }
}

// ---------------------------------------------------------------- toolkit side
namespace {
void expose_event(Widget w, XtPointer client_data, XEvent *event, Boolean *go_on);
}  // namespace

void vga_viewer_display_root(VGA_VIEWER_ROOT *root, VGA_VIEWER_WIDGET draw_widget, VGA_VIEWER_WIDGET h_scroll_bar,
                             VGA_VIEWER_WIDGET v_scroll_bar) {
  if (root == nullptr) return;
  if (draw_widget == nullptr || !XmIsDrawnButton(draw_widget)) {
    v0_assert(__FILE__, __LINE__, "XmIsDrawnButton(draw_widget)");
    return;
  }
  // Motif's buttons only take the focus on a Control-press; a list arms on
  // it as well, since Control-press adds lines to the selection or removes
  // them.
  static XtTranslations control_press = XtParseTranslationTable(
      "c<Btn1Down>: Arm()\n"
      "c<Btn1Down>,c<Btn1Up>: Activate() Disarm()\n"
      "c<Btn1Down>(2+): MultiArm()\n"
      "c<Btn1Up>(2+): MultiActivate()\n"
      "c<Btn1Up>: Activate() Disarm()");
  XtOverrideTranslations(draw_widget, control_press);

  XtPointer cd = vga_viewer_client_data(root);
  XtAddCallback(draw_widget, XmNresizeCallback, vga_viewer_resize, cd);
  XtAddEventHandler(draw_widget, ExposureMask, False, expose_event, cd);
  XtAddCallback(draw_widget, XmNarmCallback, vga_viewer_arm, cd);
  XtAddCallback(draw_widget, XmNdisarmCallback, vga_viewer_disarm, cd);
  XtAddCallback(draw_widget, XmNactivateCallback, vga_viewer_activate, cd);
  for (Widget bar : {h_scroll_bar, v_scroll_bar}) {
    if (bar == nullptr) continue;
    XtAddCallback(bar, XmNdragCallback, vga_viewer_scroll_drag, cd);
    XtAddCallback(bar, XmNvalueChangedCallback, vga_viewer_scroll, cd);
  }
  Widget parent = XtParent(draw_widget);
  if (parent && XmIsScrolledWindow(parent)) XmScrolledWindowSetAreas(parent, h_scroll_bar, v_scroll_bar, draw_widget);
  XtAddEventHandler(draw_widget, Button1MotionMask, False, vga_viewer_motion, cd);
  XtAddEventHandler(draw_widget, EnterWindowMask, False, vga_viewer_enter_hierarchy, cd);
  XtAddEventHandler(draw_widget, LeaveWindowMask, False, vga_viewer_leave_hierarchy, cd);
  XtAddEventHandler(draw_widget, KeyPressMask, False, vga_viewer_key_input, cd);

  Dimension width = 0, height = 0;
  XtVaGetValues(draw_widget, XmNwidth, &width, XmNheight, &height, nullptr);
  vga_viewer_attach(root, draw_widget, h_scroll_bar, v_scroll_bar, width, height);
}

void vga_viewer_undisplay(VGA_VIEWER_ROOT *root) {
  if (root == nullptr || !root->displayed) return;
  Widget draw_widget = root->draw_widget;
  XtPointer cd = vga_viewer_client_data(root);
  if (draw_widget) {
    XtRemoveCallback(draw_widget, XmNresizeCallback, vga_viewer_resize, cd);
    XtRemoveEventHandler(draw_widget, ExposureMask, False, expose_event, cd);
    XtRemoveCallback(draw_widget, XmNarmCallback, vga_viewer_arm, cd);
    XtRemoveCallback(draw_widget, XmNdisarmCallback, vga_viewer_disarm, cd);
    XtRemoveCallback(draw_widget, XmNactivateCallback, vga_viewer_activate, cd);
    XtRemoveEventHandler(draw_widget, Button1MotionMask, False, vga_viewer_motion, cd);
    XtRemoveEventHandler(draw_widget, EnterWindowMask, False, vga_viewer_enter_hierarchy, cd);
    XtRemoveEventHandler(draw_widget, LeaveWindowMask, False, vga_viewer_leave_hierarchy, cd);
    XtRemoveEventHandler(draw_widget, KeyPressMask, False, vga_viewer_key_input, cd);
  }
  for (Widget bar : {root->h_scroll_bar, root->v_scroll_bar}) {
    if (bar == nullptr) continue;
    XtRemoveCallback(bar, XmNdragCallback, vga_viewer_scroll_drag, cd);
    XtRemoveCallback(bar, XmNvalueChangedCallback, vga_viewer_scroll, cd);
  }
  vga_viewer_detach(root);
}

void vga_viewer_remove_scroll_bar(VGA_VIEWER_WIDGET scroll_bar) {
  if (scroll_bar == nullptr) return;
  if (scroll_bar == gvga_modal_firewall_widget) {
    // The bar is held down: release it first so that it lets go of the
    // pointer, and let waiting message boxes appear.
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xbutton.type = ButtonRelease;
    event.xbutton.display = XtDisplay(scroll_bar);
    event.xbutton.window = XtWindow(scroll_bar);
    event.xbutton.button = Button1;
    event.xbutton.time = CurrentTime;
    XtCallActionProc(scroll_bar, "Release", &event, nullptr, 0);
    gvga_modal_firewall_widget = nullptr;
    if (gvga_modal_firewall_count == 0) {
      XtAppAddTimeOut(XtWidgetToApplicationContext(scroll_bar), 0, vga_check_modal_dialog_queues, nullptr);
    }
  }
  if (XtIsManaged(scroll_bar)) XtUnmanageChild(scroll_bar);
}

void vga_viewer_resize(Widget w, XtPointer client_data, XtPointer) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  if (root == nullptr) return;
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  vga_viewer_resized(root, width, height);
}

namespace {
// Paints the band of the window from y, height pixels high.
void expose_band(VGA_VIEWER_ROOT *root, Widget w, int y, int height) {
  if (!root->exposed && XtIsRealized(w)) {
    XSetWindowAttributes attributes;
    attributes.bit_gravity = NorthWestGravity;
    XChangeWindowAttributes(XtDisplay(w), XtWindow(w), CWBitGravity, &attributes);
  }
  vga_viewer_exposed(root, y, height);
}

// The band a series of exposes of one window covers so far.
struct ExposedBand {
  Window window = 0;
  int top = 0, bottom = 0;
};
ExposedBand g_band;

// The viewer paints from an expose handler of its own rather than from the
// drawn button's expose callback: the button flushes the connection before
// it calls that callback list, one more write to the server and one more
// wake-up of it for every paint.  A series of exposes (its count running
// down to 0) is gathered into one band and painted once, as the toolkit's
// expose compression gathered it for the callback.
void expose_event(Widget w, XtPointer client_data, XEvent *event, Boolean *) {
  if (event->type != Expose) return;
  const XExposeEvent &e = event->xexpose;
  if (g_band.window != e.window) {
    g_band.window = e.window;
    g_band.top = e.y;
    g_band.bottom = e.y + e.height;
  } else {
    g_band.top = std::min(g_band.top, e.y);
    g_band.bottom = std::max(g_band.bottom, e.y + e.height);
  }
  if (e.count > 0) return;
  const int top = g_band.top, height = g_band.bottom - g_band.top;
  g_band.window = 0;
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  if (root == nullptr || !root->displayed) return;
  expose_band(root, w, top, height);
}
}  // namespace

void vga_viewer_expose(Widget w, XtPointer client_data, XtPointer call_data) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  if (root == nullptr || !root->displayed) return;
  auto *cb = static_cast<XmDrawnButtonCallbackStruct *>(call_data);
  if (cb && cb->event && cb->event->type == Expose) {
    expose_band(root, w, cb->event->xexpose.y, cb->event->xexpose.height);
  } else {
    expose_band(root, w, 0, root->height);
  }
}

void vga_viewer_scroll(Widget w, XtPointer client_data, XtPointer call_data) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  auto *cb = static_cast<XmScrollBarCallbackStruct *>(call_data);
  if (root == nullptr || cb == nullptr) return;
  vga_viewer_scrolled(root, w == root->v_scroll_bar ? 1 : 0, cb->value);
}

void vga_viewer_scroll_drag(Widget w, XtPointer client_data, XtPointer call_data) {
  VGA_VIEWER_ROOT *root = vga_viewer_root_of(client_data);
  auto *cb = static_cast<XmScrollBarCallbackStruct *>(call_data);
  if (root == nullptr || cb == nullptr) return;
  vga_viewer_scroll_dragged(root, w == root->v_scroll_bar ? 1 : 0, cb->value);
}

// ---------------------------------------------------------------- the Xlib surface
namespace {
inline Display *display_of(VGA_VIEWER_ROOT *root) { return XtDisplay(root->draw_widget); }
inline Window window_of(VGA_VIEWER_ROOT *root) { return XtWindow(root->draw_widget); }

GC x_gc(VGA_VIEWER_GC which) {
  switch (which) {
    case VGA_VIEWER_GC_INVERTED: return gvga_inverted_gc;
    case VGA_VIEWER_GC_OUTLINE: return gvga_outline_gc;
    case VGA_VIEWER_GC_NORMAL: break;
  }
  return gvga_normal_gc;
}

NB_USHORT x_realized(VGA_VIEWER_ROOT *root) {
  return root->draw_widget != nullptr && XtIsRealized(root->draw_widget) ? 1 : 0;
}

void x_clear(VGA_VIEWER_ROOT *root, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  XClearArea(display_of(root), window_of(root), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
             False);
}

void x_fill(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0 || x_gc(gc) == nullptr) return;
  XFillRectangle(display_of(root), window_of(root), x_gc(gc), x, y, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
}

void x_icon(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, NB_USHORT inverted, int index, int x, int y, int width,
            int height) {
  if (index < 0 || index >= VGA_NUM_PIXMAPS || width <= 0 || height <= 0 || x_gc(gc) == nullptr) return;
  // An icon not fetched yet is fetched here, so that a line drawn before
  // the rest of the icons were fetched shows its icon.
  const Pixmap pixmap = vga_icon_pixmap(index, inverted);
  if (pixmap == 0) return;
  // The viewer's contexts copy only from pixmaps, where nothing is ever
  // left uncopied: the NoExpose event the server would send back for each
  // icon is switched off (once; the setting stays in the context).
  Display *dpy = display_of(root);
  GC context = x_gc(gc);
  XGCValues values;
  if (XGetGCValues(dpy, context, GCGraphicsExposures, &values) && values.graphics_exposures) {
    XSetGraphicsExposures(dpy, context, False);
  }
  XCopyArea(dpy, pixmap, window_of(root), context, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
            x, y);
}

// The font the viewer's font set draws printable ASCII text with, when one
// font of the set draws all of it exactly as the set does; null otherwise.
// Checked once per font set: printable ASCII is drawn through the set and
// through the font it left in the graphics context, and the two pictures
// must be the same pixel for pixel.  Such text is then drawn with one plain
// XDrawString instead of the set's generic conversion to character sets.
// What is kept is the font's place and name in the set's list, read again at
// every use, so that a set freed and another made at the same address is
// never taken for the one checked.
struct AsciiFont {
  XFontSet set = nullptr;
  bool checked = false;
  int index = -1;  // in XFontsOfFontSet, or -1: none draws like the set
  char name[256] = "";
};
AsciiFont g_ascii;

int check_ascii_font(Display *dpy, XFontSet set) {
  char ascii[95];
  for (int i = 0; i < 95; ++i) ascii[i] = static_cast<char>(0x20 + i);
  XFontSetExtents *extents = XExtentsOfFontSet(set);
  const int width = XmbTextEscapement(set, ascii, 95) + 16;
  const int height = extents ? extents->max_logical_extent.height + 4 : 0;
  const int ascent = extents ? -extents->max_logical_extent.y + 2 : 0;
  if (width <= 16 || height <= 4 || width > 8192) return -1;
  const Window root_window = DefaultRootWindow(dpy);
  const unsigned depth = static_cast<unsigned>(DefaultDepth(dpy, DefaultScreen(dpy)));
  Pixmap pixmap =
      XCreatePixmap(dpy, root_window, static_cast<unsigned>(width), static_cast<unsigned>(2 * height), depth);
  XGCValues values;
  values.foreground = BlackPixel(dpy, DefaultScreen(dpy));
  values.background = WhitePixel(dpy, DefaultScreen(dpy));
  values.graphics_exposures = False;
  GC gc = XCreateGC(dpy, pixmap, GCForeground | GCBackground | GCGraphicsExposures, &values);
  XSetForeground(dpy, gc, values.background);
  XFillRectangle(dpy, pixmap, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(2 * height));
  XSetForeground(dpy, gc, values.foreground);
  XmbDrawString(dpy, pixmap, set, gc, 8, ascent, ascii, 95);
  XGCValues used;
  int index = -1;
  XFontStruct **fonts = nullptr;
  char **names = nullptr;
  const int count = XFontsOfFontSet(set, &fonts, &names);
  if (XGetGCValues(dpy, gc, GCFont, &used)) {
    for (int i = 0; i < count && index < 0; ++i) {
      if (fonts[i] && fonts[i]->fid == used.font && fonts[i]->min_byte1 == 0) index = i;
    }
  }
  if (index >= 0) {
    XSetFont(dpy, gc, fonts[index]->fid);
    XDrawString(dpy, pixmap, gc, 8, height + ascent, ascii, 95);
    XImage *image = XGetImage(dpy, pixmap, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(2 * height),
                              AllPlanes, ZPixmap);
    bool same = image != nullptr;
    bool ink = false;  // a set that drew nothing proves nothing
    for (int y = 0; same && y < height; ++y) {
      for (int x = 0; same && x < width; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        same = p == XGetPixel(image, x, y + height);
        ink |= p != values.background;
      }
    }
    if (image) XDestroyImage(image);
    if (!same || !ink) index = -1;
  }
  XFreeGC(dpy, gc);
  XFreePixmap(dpy, pixmap);
  return index;
}

XFontStruct *ascii_font(Display *dpy) {
  XFontSet set = gvga_viewer_fontset;
  if (set == nullptr) return nullptr;
  XFontStruct **fonts = nullptr;
  char **names = nullptr;
  const int count = XFontsOfFontSet(set, &fonts, &names);
  if (g_ascii.checked && g_ascii.set == set) {
    const int i = g_ascii.index;
    if (i < 0) return nullptr;
    if (i < count && names[i] && std::strcmp(names[i], g_ascii.name) == 0) {
      // Not loaded yet (a set loads its fonts on first use): the set draws.
      return fonts[i] && fonts[i]->fid ? fonts[i] : nullptr;
    }
  }
  g_ascii.set = set;
  g_ascii.checked = true;
  g_ascii.index = check_ascii_font(dpy, set);
  g_ascii.name[0] = '\0';
  if (g_ascii.index < 0) return nullptr;
  std::snprintf(g_ascii.name, sizeof g_ascii.name, "%s", names[g_ascii.index] ? names[g_ascii.index] : "");
  if (std::strlen(g_ascii.name) + 1 >= sizeof g_ascii.name) {
    g_ascii.index = -1;  // a name too long to keep is not trusted
    return nullptr;
  }
  return fonts[g_ascii.index];
}

inline bool printable_ascii(const char *text, int length) {
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

void x_text(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int x, int y, const char *text, int length) {
  if (length <= 0 || x_gc(gc) == nullptr) return;
  if (gvga_viewer_fontset) {
    Display *dpy = display_of(root);
    XFontStruct *font = printable_ascii(text, length) ? ascii_font(dpy) : nullptr;
    if (font) {
      // The set would leave this font in the context too.
      XSetFont(dpy, x_gc(gc), font->fid);
      XDrawString(dpy, window_of(root), x_gc(gc), x, y, text, length);
    } else {
      XmbDrawString(dpy, window_of(root), gvga_viewer_fontset, x_gc(gc), x, y, text, length);
    }
  } else {
    XDrawString(display_of(root), window_of(root), x_gc(gc), x, y, text, length);
  }
}

// The pieces of a line's text in printable ASCII go to the server as one
// PolyText8 of the font set's ASCII font, each piece placed by its offset
// from the end of the one before (the server advances by the same widths);
// other text is drawn piece by piece through the set.
void x_texts(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int y, const VGA_VIEWER_TEXT_PIECE *pieces, int count) {
  if (count <= 0 || x_gc(gc) == nullptr) return;
  Display *dpy = display_of(root);
  XFontStruct *font = gvga_viewer_fontset ? ascii_font(dpy) : nullptr;
  constexpr int kItems = 32;
  bool plain = font != nullptr && count <= kItems;
  for (int i = 0; i < count && plain; ++i) plain = pieces[i].length > 0 && printable_ascii(pieces[i].text, pieces[i].length);
  if (!plain) {
    for (int i = 0; i < count; ++i) x_text(root, gc, pieces[i].x, y, pieces[i].text, pieces[i].length);
    return;
  }
  XTextItem items[kItems];
  long next_x = pieces[0].x;
  for (int i = 0; i < count; ++i) {
    items[i].chars = const_cast<char *>(pieces[i].text);
    items[i].nchars = pieces[i].length;
    items[i].delta = static_cast<int>(pieces[i].x - next_x);
    items[i].font = 0;  // None: the context's font
    next_x = pieces[i].x + XTextWidth(font, pieces[i].text, pieces[i].length);
  }
  XSetFont(dpy, x_gc(gc), font->fid);
  XDrawText(dpy, window_of(root), x_gc(gc), pieces[0].x, y, items, count);
}

void x_line(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int x1, int y1, int x2, int y2) {
  if (x_gc(gc) == nullptr) return;
  XDrawLine(display_of(root), window_of(root), x_gc(gc), x1, y1, x2, y2);
}

void x_rectangle(VGA_VIEWER_ROOT *root, VGA_VIEWER_GC gc, int x, int y, int width, int height) {
  if (width < 0 || height < 0 || x_gc(gc) == nullptr) return;
  XDrawRectangle(display_of(root), window_of(root), x_gc(gc), x, y, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
}

// The font of the normal graphics context, read once (for lists drawn
// without a font set).
XFontStruct *normal_gc_font() {
  static GC queried_gc = nullptr;
  static XFontStruct *font = nullptr;
  if (gvga_normal_gc != queried_gc) {
    queried_gc = gvga_normal_gc;
    font = nullptr;
    if (gvga_display && gvga_normal_gc) font = XQueryFont(gvga_display, XGContextFromGC(gvga_normal_gc));
  }
  return font;
}

int x_text_width(const char *text, int length) {
  if (length <= 0) return 0;
  if (gvga_viewer_fontset) {
    // The viewer's font set is of fixed width (its tab columns count in
    // characters): plain ASCII text is as wide as its characters.
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i) ascii = static_cast<unsigned char>(text[i]) < 0x80;
    if (ascii && gvga_viewer_char_width > 0) return length * gvga_viewer_char_width;
    return XmbTextEscapement(gvga_viewer_fontset, text, length);
  }
  XFontStruct *font = normal_gc_font();
  if (font) return XTextWidth(font, text, length);
  return length * gvga_viewer_char_width;
}

struct _XGC *x_decor_gc(VGA_VIEWER_GC which) { return x_gc(which); }

// Scroll bars take their new settings when control returns to the toolkit
// (a zero-length timer) instead of at every change: a list that grows by
// thousands of lines in one go, as while the store is built, then costs one
// update of each bar instead of one per line.  The model's own values
// (scroll_y, total_height, v_scroll_shown) change at once.  A bar destroyed
// before the update loses its pending settings through its destroy callback.
struct PendingBar {
  Widget bar;  // null: a free slot
  bool show;   // managed with the values below, else unmanaged
  int maximum, slider, value, page;
};
constexpr int kPendingBars = 32;
PendingBar pending_bars[kPendingBars];
XtIntervalId bar_timer = 0;

void apply_bar(PendingBar *slot);

void bar_destroyed(Widget bar, XtPointer, XtPointer) {
  bool any_left = false;
  for (PendingBar &slot : pending_bars) {
    if (slot.bar == bar) slot.bar = nullptr;
    any_left |= slot.bar != nullptr;
  }
  // With nothing left to update, the timer goes too (it may belong to a
  // toolkit that is being closed).
  if (!any_left && bar_timer != 0) {
    XtRemoveTimeOut(bar_timer);
    bar_timer = 0;
  }
}

void bar_timer_fired(XtPointer, XtIntervalId *) {
  bar_timer = 0;  // this timer has fired: its id is free for reuse
  for (PendingBar &slot : pending_bars) {
    if (slot.bar) apply_bar(&slot);
  }
}

void apply_bar(PendingBar *slot) {
  Widget bar = slot->bar;
  slot->bar = nullptr;
  XtRemoveCallback(bar, XmNdestroyCallback, bar_destroyed, nullptr);
  if (slot->show) {
    XtVaSetValues(bar, XmNminimum, 0, XmNmaximum, slot->maximum, XmNsliderSize, slot->slider, XmNvalue, slot->value,
                  XmNpageIncrement, slot->page, nullptr);
    if (!XtIsManaged(bar)) XtManageChild(bar);
  } else if (XtIsManaged(bar) || bar == gvga_modal_firewall_widget) {
    vga_viewer_remove_scroll_bar(bar);
  }
}

// The pending slot of a bar, made when there is none; the update is
// scheduled.  Null when every slot is taken (the caller applies at once).
PendingBar *pending_slot(Widget bar) {
  PendingBar *free_slot = nullptr;
  for (PendingBar &slot : pending_bars) {
    if (slot.bar == bar) return &slot;
    if (slot.bar == nullptr && free_slot == nullptr) free_slot = &slot;
  }
  if (free_slot == nullptr) return nullptr;
  free_slot->bar = bar;
  XtAddCallback(bar, XmNdestroyCallback, bar_destroyed, nullptr);
  if (bar_timer == 0) bar_timer = XtAppAddTimeOut(XtWidgetToApplicationContext(bar), 0, bar_timer_fired, nullptr);
  return free_slot;
}

void x_show_scroll_bar(VGA_VIEWER_ROOT *, VGA_VIEWER_WIDGET bar, NB_ULONG maximum, NB_ULONG slider, NB_ULONG value,
                       NB_ULONG page_increment) {
  PendingBar direct{};
  PendingBar *slot = pending_slot(bar);
  if (slot == nullptr) {
    direct.bar = bar;
    slot = &direct;
    XtAddCallback(bar, XmNdestroyCallback, bar_destroyed, nullptr);
  }
  slot->show = true;
  slot->maximum = static_cast<int>(std::min<NB_ULONG>(std::max<NB_ULONG>(maximum, 1), INT_MAX));
  slot->slider = std::max(1, std::min(static_cast<int>(std::min<NB_ULONG>(slider, INT_MAX)), slot->maximum));
  slot->value = std::min(static_cast<int>(std::min<NB_ULONG>(value, INT_MAX)), slot->maximum - slot->slider);
  slot->page = std::max(1, static_cast<int>(std::min<NB_ULONG>(page_increment, INT_MAX)));
  if (slot == &direct) apply_bar(slot);
}

void x_hide_scroll_bar(VGA_VIEWER_ROOT *, VGA_VIEWER_WIDGET bar) {
  PendingBar *slot = pending_slot(bar);
  if (slot == nullptr) {
    if (XtIsManaged(bar) || bar == gvga_modal_firewall_widget) vga_viewer_remove_scroll_bar(bar);
    return;
  }
  slot->show = false;
}

void x_set_scroll_value(VGA_VIEWER_ROOT *, VGA_VIEWER_WIDGET bar, NB_ULONG value) {
  for (PendingBar &slot : pending_bars) {
    if (slot.bar == bar) {
      if (slot.show) slot.value = std::min(static_cast<int>(std::min<NB_ULONG>(value, INT_MAX)), slot.maximum - slot.slider);
      return;
    }
  }
  int maximum = 0, slider = 0;
  XtVaGetValues(bar, XmNmaximum, &maximum, XmNsliderSize, &slider, nullptr);
  const int v = std::min(static_cast<int>(std::min<NB_ULONG>(value, INT_MAX)), std::max(0, maximum - slider));
  XtVaSetValues(bar, XmNvalue, v, nullptr);
}

void x_set_scroll_increment(VGA_VIEWER_ROOT *, VGA_VIEWER_WIDGET bar, NB_ULONG increment) {
  XtVaSetValues(bar, XmNincrement, static_cast<int>(std::max<NB_ULONG>(increment, 1)), nullptr);
}

unsigned long x_add_timer(VGA_VIEWER_ROOT *root, unsigned long interval_ms, VGA_VIEWER_TIMER_PROC proc,
                          NBA_HANDLE handle) {
  XtAppContext app = root->draw_widget ? XtWidgetToApplicationContext(root->draw_widget) : gvga_app_context;
  if (app == nullptr) return 0;
  return XtAppAddTimeOut(app, interval_ms, proc, reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(handle)));
}

void x_remove_timer(unsigned long id) {
  if (id) XtRemoveTimeOut(id);
}

NB_USHORT x_query_pointer(VGA_VIEWER_ROOT *root, int *x, int *y) {
  if (root->draw_widget == nullptr || !XtIsRealized(root->draw_widget)) return 0;
  Window root_window, child;
  int root_x, root_y;
  unsigned int mask;
  if (!XQueryPointer(display_of(root), window_of(root), &root_window, &child, &root_x, &root_y, x, y, &mask)) {
    return 0;
  }
  return 1;
}
}  // namespace

const VGA_VIEWER_SURFACE gvga_viewer_xlib_surface = {
    x_realized, x_clear, x_fill, x_icon, x_text, x_line, x_rectangle, x_text_width, x_decor_gc,
    x_show_scroll_bar, x_hide_scroll_bar, x_set_scroll_value, x_set_scroll_increment,
    x_add_timer, x_remove_timer, x_query_pointer, x_texts,
};

const VGA_VIEWER_SURFACE *gvga_viewer_surface = &gvga_viewer_xlib_surface;
