/*
 * Turns the stored records of one node and of the domain into text, and uses that text to check
 * that applying the same change twice leaves the store as one application did. The picture is
 * built by walking tree after tree, nested trees inside their parents, with record bytes printed
 * in hex. A case prepares the store, applies its block, runs its own check, then takes a picture
 * and the line counts of five viewer lists as the baseline for the second application. Domain data
 * is read through the global gvga_system, so the fixture's setup must have run first.
 */
#include "tests/unit/cf_test.h"

#include <cstdio>

namespace {

// Gives two lowercase digits per byte with no separator: the bytes 0x0a, 0xff become "0aff", and n
// of zero gives an empty string. Each snprintf needs three of the four chars in t, the last for
// the terminator.
std::string hex(const unsigned char *p, std::size_t n) {
  std::string s;
  char t[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(t, sizeof t, "%02x", p[i]);
    s += t;
  }
  return s;
}

// T appears in no parameter, so it cannot be deduced and each call has to name the record type
// held by the tree.
template <class T, class F>
void each(NTL_AVL_TREE &tree, F f) {
  for (T *r : records_of<T>(tree)) f(r);
}

}  // namespace

std::string picture(VGA_NODE *node) {
  std::string s;
  each<VGA_DLC>(node->dlc_tree, [&](VGA_DLC *d) {
    // The name is taken as exactly 8 chars, so it needs no terminator. The dump length comes from
    // the record's own vcb_size, as for ports, link stations and TP load records, while fixed
    // records use sizeof.
    s += "dlc " + std::string(d->name, 8) + " " + hex(d->vcb, d->vcb_size) + "\n";
    each<VGA_PORT>(d->port_tree, [&](VGA_PORT *p) {
      // A port without a cn prints "-", so gaining, losing or changing the link shows even if the
      // port's own bytes stay the same.
      s += " port " + std::string(p->name, 8) + " cn=" + (p->cn ? hex(p->cn->vcb, 17) : "-") + " " +
           hex(p->vcb, p->vcb_size) + "\n";
      each<VGA_LS>(p->ls_tree, [&](VGA_LS *l) {
        s += "  ls " + std::string(l->name, 8) + " pu=" + (l->pu_entry ? std::to_string(l->pu_entry->pu_type) : "-") +
             " " + hex(l->vcb, l->vcb_size) + "\n";
      });
    });
  });
  each<VGA_LOCAL_PU>(node->local_pu_tree, [&](VGA_LOCAL_PU *p) {
    s += "pu " + hex(p->vcb, sizeof p->vcb) + " " + hex(p->dlur_data, sizeof p->dlur_data) + "\n";
    // Only the number of LUs goes in: an extra LU changes this line, a changed byte inside one
    // does not.
    s += "  lus " + std::to_string(count_of(p->lu_tree)) + "\n";
  });
  each<VGA_DOWN_PU>(node->down_pu_tree, [&](VGA_DOWN_PU *p) {
    s += "dpu " + hex(p->vcb, sizeof p->vcb) + "\n";
    each<VGA_DOWN_LU>(p->lu_tree, [&](VGA_DOWN_LU *l) { s += " dlu " + hex(l->vcb, sizeof l->vcb) + "\n"; });
  });
  each<VGA_CN>(node->cn_tree, [&](VGA_CN *c) { s += "cn " + hex(c->vcb, sizeof c->vcb) + "\n"; });
  each<VGA_DSPU_TEMPLATE>(node->dspu_template_tree, [&](VGA_DSPU_TEMPLATE *t) {
    s += "tmpl " + hex(t->vcb, sizeof t->vcb) + "\n";
    each<VGA_DSLU_TEMPLATE>(t->dslu_tree, [&](VGA_DSLU_TEMPLATE *r) { s += " range " + hex(r->vcb, sizeof r->vcb) + "\n"; });
  });
  each<VGA_LU62>(node->lu62_tree, [&](VGA_LU62 *l) {
    s += "lu62 " + hex(l->vcb, sizeof l->vcb) + "\n";
    each<VGA_LS_ROUTING>(l->ls_routing_tree, [&](VGA_LS_ROUTING *r) { s += " route " + hex(r->vcb, sizeof r->vcb) + "\n"; });
  });
  each<VGA_REM_SYS>(node->rem_sys_tree, [&](VGA_REM_SYS *r) {
    s += "sys " + hex(r->name, 17) + " real=" + std::to_string(r->real) + "\n";
    each<VGA_REM_PLU>(r->remote_plu_tree, [&](VGA_REM_PLU *p) {
      s += " plu " + hex(p->name, 17) + " " + std::to_string(p->dir_type) + " loc=" + std::to_string(p->location) +
           " def=" + std::to_string(p->plu_defn) + " " + hex(p->defn, sizeof p->defn) + "\n";
    });
  });
  // This system hangs off its own pointer, which may be null, and its partner LUs get the separate
  // "netplu" prefix.
  if (node->network_fake_rem_sys) {
    each<VGA_REM_PLU>(node->network_fake_rem_sys->remote_plu_tree, [&](VGA_REM_PLU *p) {
      s += "netplu " + hex(p->name, 17) + " def=" + std::to_string(p->plu_defn) + " " + hex(p->defn, sizeof p->defn) + "\n";
    });
  }
  each<VGA_COS>(node->cos_tree, [&](VGA_COS *c) { s += "cos " + hex(c->vcb, sizeof c->vcb) + "\n"; });
  each<VGA_MODE_DEF>(node->mode_def_tree, [&](VGA_MODE_DEF *m) { s += "mode " + hex(m->vcb, sizeof m->vcb) + "\n"; });
  each<VGA_LU62_TIMEOUT>(node->timeout_tree, [&](VGA_LU62_TIMEOUT *t) { s += "timeout " + hex(t->vcb, sizeof t->vcb) + "\n"; });
  each<VGA_CLSEC_DEF>(node->clsec_tree, [&](VGA_CLSEC_DEF *c) { s += "userid " + hex(c->vcb, sizeof c->vcb) + "\n"; });
  each<VGA_SLSEC_DEF>(node->slsec_tree, [&](VGA_SLSEC_DEF *c) { s += "lulupw " + hex(c->vcb, sizeof c->vcb) + "\n"; });
  each<VGA_ACCESS_LIST>(node->access_list_tree, [&](VGA_ACCESS_LIST *l) {
    s += "list " + hex(l->vcb, sizeof l->vcb) + "\n";
    each<VGA_SECURITY_USER>(l->user_tree, [&](VGA_SECURITY_USER *u) { s += " user " + hex(u->vcb, sizeof u->vcb) + "\n"; });
  });
  each<VGA_TP_DEF>(node->tp_def_tree, [&](VGA_TP_DEF *t) { s += "tp " + hex(t->vcb, sizeof t->vcb) + "\n"; });
  each<VGA_TP_LOAD_INFO>(node->tp_load_tree, [&](VGA_TP_LOAD_INFO *t) { s += "tpload " + hex(t->vcb, t->vcb_size) + "\n"; });
  each<VGA_TN_CLIENT>(node->tn_client_tree, [&](VGA_TN_CLIENT *c) {
    s += "client " + hex(c->vcb, sizeof c->vcb) + "\n";
    each<VGA_TN_SESS>(c->sess_tree, [&](VGA_TN_SESS *t) { s += " sess " + hex(t->vcb, sizeof t->vcb) + "\n"; });
  });
  each<VGA_TN_ASSOC>(node->tn_assoc_tree, [&](VGA_TN_ASSOC *a) { s += "assoc " + hex(a->vcb, sizeof a->vcb) + "\n"; });
  each<VGA_TN_REDIRECT>(node->tn_redirect_tree, [&](VGA_TN_REDIRECT *a) { s += "redirect " + hex(a->vcb, sizeof a->vcb) + "\n"; });
  each<VGA_PRIMARY_LINE>(node->primary_line_tree, [&](VGA_PRIMARY_LINE *l) {
    s += "line " + hex(l->vcb, sizeof l->vcb) + "\n";
    each<VGA_PRIMARY_LU0>(l->lu0_tree, [&](VGA_PRIMARY_LU0 *u) { s += " lu0 " + hex(u->vcb, sizeof u->vcb) + "\n"; });
  });
  s += "settings " + hex(node->defaults, sizeof node->defaults) + hex(node->tn_defaults, sizeof node->tn_defaults) +
       hex(node->tn_slp, sizeof node->tn_slp) + hex(node->tn_express_logon, sizeof node->tn_express_logon) + "\n";
  // The trace structures are dumped as raw object bytes, padding included. That suits comparing
  // two pictures of the same node object, not pictures of different nodes.
  s += "trace " + hex(reinterpret_cast<const unsigned char *>(&node->trace), sizeof node->trace) + " " +
       hex(reinterpret_cast<const unsigned char *>(node->tracing), sizeof node->tracing) + " " +
       std::to_string(node->dlc_trace_all) + "\n";
  s += "mistra " + (node->mistra_defaults ? hex(node->mistra_defaults, VGA_MISTRA_DEFAULTS_LEN) : std::string("-")) + "\n";
  // The domain.
  each<VGA_CPIC>(gvga_system->cpic_tree, [&](VGA_CPIC *c) { s += "cpic " + hex(c->vcb, sizeof c->vcb) + "\n"; });
  each<VGA_RJE_WKSTN>(gvga_system->rje_tree, [&](VGA_RJE_WKSTN *c) { s += "rje " + hex(c->vcb, sizeof c->vcb) + "\n"; });
  each<VGA_USER>(gvga_system->user_tree, [&](VGA_USER *u) {
    // The stored session_count is printed beside the session records, so a count raised without a
    // new record still shows.
    s += "user " + hex(u->vcb, sizeof u->vcb) + " n=" + std::to_string(u->session_count) + "\n";
    each<VGA_USER_SESSION>(u->session_tree, [&](VGA_USER_SESSION *x) { s += " session " + hex(x->vcb, sizeof x->vcb) + "\n"; });
  });
  each<VGA_SYS_POOL>(gvga_system->pool_tree, [&](VGA_SYS_POOL *p) {
    s += "pool " + hex(p->name, 8) + " " + std::to_string(p->total_count) + "\n";
    each<VGA_POOL>(p->node_pool_tree, [&](VGA_POOL *q) { s += " part " + std::to_string(count_of(q->lu_tree)) + "\n"; });
  });
  s += "logging " + std::to_string(gvga_system->central_logging);
  for (NB_USHORT t : gvga_system->global_log_types) s += " " + std::to_string(t);
  s += "\n";
  return s;
}

// The before step may be empty, but block and after are called unconditionally, and calling an
// empty std::function throws.
void run_cases(CfTest &t, const CfCase &c, bool domain) {
  SCOPED_TRACE(c.what);
  if (c.before) c.before(t);
  take_records();
  // The block is built after the before step, so it can depend on what that step put in the store.
  Entry b = c.block(t);
  if (domain)
    t.copy_domain(b, gvga_system->logger_target);
  else
    t.copy(b);
  c.after(t);
  // Taken after the case's own check, so anything that check changes belongs to the baseline.
  const std::string once = picture(t.node);
  // The index in a failure message follows this order: 0 connectivity, 1 LU, 2 remote, 3 mode, 4
  // user.
  VGA_VIEWER_ROOT *roots[] = {&t.node->connectivity_viewer_root, &t.node->lu_viewer_root, &t.node->remote_viewer_root,
                              &t.node->mode_viewer_root, &gvga_system->user_viewer_root};
  std::vector<std::size_t> lines;
  for (VGA_VIEWER_ROOT *root : roots) lines.push_back(lines_of(root).size());
  // A new block is built because the copy gets a writable buffer; the second pass must not depend
  // on what the first left in b. The builder therefore has to give the same verb when called on
  // the changed store.
  Entry again = c.block(t);
  if (domain)
    t.copy_domain(again, gvga_system->logger_target);
  else
    t.copy(again);
  EXPECT_EQ(picture(t.node), once) << "applying the copy twice changed the store";
  // Only the totals are compared, nested lines included, so a line replaced by another passes
  // here.
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines_of(roots[i]).size(), lines[i]) << "a second line appeared in list " << i;
  take_records();
}
