/*
 * Keeps a fixed set of photo slots keyed by (site, lot, lane). On a lookup miss, the pool reuses a
 * never-touched slot or the one with the oldest last-use stamp. Touch stamps every acquired slot.
 */
#include "lanes/photoslotpool.h"

#include "common/clock.h"

namespace qev {

TPhotoSlotPool::TPhotoSlotPool(int ratio) {
    // At ratio 1 the default-constructed slots are kept.
    if (ratio != 1)
        m_slots.fill(TImageHolder(ratio));
}

void TPhotoSlotPool::Touch(TImageHolder& slot) {
    // Strictly increasing stamps keep the order of uses within one millisecond (or under a
    // clock that stands still) well defined.
    m_lastStamp = qMax(Clock::current().monotonicMs(), m_lastStamp + 1);
    slot.SetLastUse(m_lastStamp);
}

const TImageHolder* TPhotoSlotPool::Find(int site, int lot, int lane) const {
    for (const TImageHolder& slot : m_slots)
        if (slot.HasKey(site, lot, lane))
            return &slot;
    return nullptr;
}

TImageHolder& TPhotoSlotPool::AcquireImageHolder(int site, int lot, int lane) {
    for (TImageHolder& slot : m_slots) {
        if (slot.HasKey(site, lot, lane)) {
            Touch(slot);
            return slot;
        }
    }
    TImageHolder* chosen = nullptr;
    for (TImageHolder& slot : m_slots) {
        // Touch always stamps at least 1, so a stamp of 0 means the slot has never been used.
        if (slot.LastUse() == 0) {
            chosen = &slot;
            break;
        }
        if (!chosen || slot.LastUse() < chosen->LastUse())
            chosen = &slot;
    }
    // Both pictures are cleared so the old key's images cannot show under the new key.
    chosen->ClearMain();
    chosen->ClearLarge();
    chosen->SetKey(site, lot, lane);
    Touch(*chosen);
    return *chosen;
}

} // namespace qev
