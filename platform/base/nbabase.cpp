// Handles, queues and the installation kind.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nba.h"
#include "nbatest.h"

// ---------------------------------------------------------------- handles
// A handle is a slot index (low 22 bits, never 0) and the slot's generation
// (high 10 bits).  Destroying a handle advances its slot's generation; a slot
// whose generation would wrap is retired for good, so a destroyed handle never
// validates again.
namespace {
constexpr NB_ULONG kSlotBits = 22;
constexpr NB_ULONG kSlotMask = (1u << kSlotBits) - 1;
constexpr NB_ULONG kMaxGeneration = (1u << (32 - kSlotBits)) - 1;

struct Slot {
  void *object;
  NB_ULONG generation;
  bool live;
};

struct HandleManager {
  std::vector<Slot> slots{Slot{nullptr, 0, false}};  // slot 0 is never used
  std::vector<NB_ULONG> free_slots;
  NB_ULONG live = 0;
  bool initialised = false;
};

HandleManager &hm() {
  static HandleManager manager;
  return manager;
}
}  // namespace

bool nba_hm_initialise() {
  hm().initialised = true;
  return true;
}

NBA_HANDLE nba_create_handle(void *object) {
  HandleManager &m = hm();
  if (!m.initialised || object == nullptr) return 0;
  NB_ULONG index;
  if (!m.free_slots.empty()) {
    index = m.free_slots.back();
    m.free_slots.pop_back();
  } else {
    if (m.slots.size() > kSlotMask) return 0;
    index = static_cast<NB_ULONG>(m.slots.size());
    m.slots.push_back(Slot{nullptr, 0, false});
  }
  Slot &slot = m.slots[index];
  slot.object = object;
  slot.live = true;
  m.live++;
  return (slot.generation << kSlotBits) | index;
}

void *nba_validate_handle(NBA_HANDLE handle) {
  HandleManager &m = hm();
  NB_ULONG index = handle & kSlotMask;
  if (index == 0 || index >= m.slots.size()) return nullptr;
  const Slot &slot = m.slots[index];
  if (!slot.live || slot.generation != (handle >> kSlotBits)) return nullptr;
  return slot.object;
}

void nba_destroy_handle(NBA_HANDLE handle) {
  HandleManager &m = hm();
  if (nba_validate_handle(handle) == nullptr) return;
  Slot &slot = m.slots[handle & kSlotMask];
  slot.object = nullptr;
  slot.live = false;
  m.live--;
  if (slot.generation < kMaxGeneration) {
    slot.generation++;
    m.free_slots.push_back(handle & kSlotMask);
  }
}

NB_ULONG nba_handle_count() { return hm().live; }

void nba_test_reset_handles() {
  HandleManager &m = hm();
  // Generations are kept so that handles from before the reset stay invalid.
  for (NB_ULONG i = 1; i < m.slots.size(); ++i) {
    Slot &slot = m.slots[i];
    if (slot.live) {
      slot.live = false;
      slot.object = nullptr;
      if (slot.generation < kMaxGeneration) {
        slot.generation++;
        m.free_slots.push_back(i);
      }
    }
  }
  m.live = 0;
}

// ---------------------------------------------------------------- queues
void nba_add_to_q_tail(NBA_Q_HEADER *queue, void *element) {
  NBA_Q_LINK *link = static_cast<NBA_Q_LINK *>(element);
  link->next = nullptr;
  if (queue->tail) {
    queue->tail->next = link;
  } else {
    queue->head = link;
  }
  queue->tail = link;
}

void *nba_get_q_head(NBA_Q_HEADER *queue) {
  NBA_Q_LINK *link = queue->head;
  if (link == nullptr) return nullptr;
  queue->head = link->next;
  if (queue->head == nullptr) queue->tail = nullptr;
  link->next = nullptr;
  return link;
}

// ---------------------------------------------------------------- installation
bool vsm_is_client_server() {
  const char *v = std::getenv("XOMBRELAY_CLIENT_SERVER");
  if (v == nullptr || *v == '\0') return true;
  return !(std::strcmp(v, "0") == 0 || v[0] == 'n' || v[0] == 'N');
}
