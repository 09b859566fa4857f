// The DSPU template LU range dialog's change of a range in its template copy:
// the new record is made before the range it replaces is removed, so that a
// refused allocation leaves the range where it was (calloc made to fail).
#include <gtest/gtest.h>

#include <vector>

#include "tests/harness/callocfail.h"
#include "vga/ports/vgadslup.h"
#include "vga/store/vgads.h"

namespace {

std::vector<std::pair<int, int>> ranges_of(VGA_DSPU_TEMPLATE &t) {
  std::vector<std::pair<int, int>> out;
  for (void *r = AVL_FIRST(t.dslu_tree); r; r = ntl_avl_next(&static_cast<VGA_DSLU_TEMPLATE *>(r)->leaf))
    out.emplace_back(static_cast<VGA_DSLU_TEMPLATE *>(r)->vcb[0], static_cast<VGA_DSLU_TEMPLATE *>(r)->vcb[1]);
  return out;
}

TEST(DspuRangeChange, ARefusedAllocationKeepsTheRangeItWouldReplace) {
  VGA_DSPU_TEMPLATE tmpl{};
  ntl_avl_init_tree(&tmpl.dslu_tree, vga_compare_byte);
  unsigned char def[20] = {2, 10};
  VGA_DSLU_TEMPLATE *old = vga_dslup_put_range(&tmpl, nullptr, def, 0);
  ASSERT_NE(old, nullptr);
  unsigned char changed[20] = {2, 12};
  calloc_fail_size(sizeof(VGA_DSLU_TEMPLATE));
  EXPECT_EQ(vga_dslup_put_range(&tmpl, old, changed, 0), nullptr);
  calloc_fail_none();
  EXPECT_EQ(ranges_of(tmpl), (std::vector<std::pair<int, int>>{{2, 10}})) << "the old range is still there";
  // With memory the change replaces it, also under the same first LU.
  VGA_DSLU_TEMPLATE *kept = vga_dslup_put_range(&tmpl, old, changed, 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(ranges_of(tmpl), (std::vector<std::pair<int, int>>{{2, 12}}));
  unsigned char moved[20] = {30, 40};
  ASSERT_NE(vga_dslup_put_range(&tmpl, kept, moved, 0), nullptr);
  EXPECT_EQ(ranges_of(tmpl), (std::vector<std::pair<int, int>>{{30, 40}}));
  vga_delete_vga_dspu_template(&tmpl, nullptr, 0);
}

}  // namespace
