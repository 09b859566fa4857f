// The base library's list queue element: an intrusive, circular, doubly
// linked list.  A list head is an NB_LQE whose links point at itself when the
// list is empty; elements embed an NB_LQE and are reached from it with
// NB_LIST_ENTRY.
#ifndef NBLIST_H
#define NBLIST_H

#include <cstddef>

struct NB_LQE {
  NB_LQE *next;
  NB_LQE *prev;
};

inline void nb_list_init(NB_LQE *head) { head->next = head->prev = head; }
inline bool nb_list_empty(const NB_LQE *head) { return head->next == head; }
#define NB_EMPTY_LIST(head) nb_list_empty(&(head))
// An element that is in no list has null links.
inline bool nb_list_linked(const NB_LQE *e) { return e->next != nullptr; }

inline void nb_list_add_tail(NB_LQE *head, NB_LQE *e) {
  e->prev = head->prev;
  e->next = head;
  head->prev->next = e;
  head->prev = e;
}

inline void nb_list_remove(NB_LQE *e) {
  if (e->next == nullptr) return;
  e->prev->next = e->next;
  e->next->prev = e->prev;
  e->next = e->prev = nullptr;
}

// The first element of a list, or null.
inline NB_LQE *nb_list_first(NB_LQE *head) { return head->next == head ? nullptr : head->next; }
// The element after e in the list of head, or null at the end.
inline NB_LQE *nb_list_next(NB_LQE *head, NB_LQE *e) { return e->next == head ? nullptr : e->next; }

#define NB_LIST_ENTRY(ptr, type, member) \
  reinterpret_cast<type *>(reinterpret_cast<char *>(ptr) - offsetof(type, member))

#endif
