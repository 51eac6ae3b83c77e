#include "world/objects.h"

#include <algorithm>

#include "app/CallRecord.h"
#include "app/KVReport.h"

CPlayerMobile::CPlayerMobile(uint32_t serial) : m_serial(serial) {}

CPlayerMobile::~CPlayerMobile() = default;

void CPlayerMobile::AddWalkKey(uint32_t key) {
    for (uint32_t& slot : m_walkKeys) {
        if (slot == 0) {
            slot = key;
            return;
        }
    }
}

void CPlayerMobile::SetWalkKey(uint32_t key, int slot) {
    if (slot >= 0 && slot < WALK_KEY_SLOTS) m_walkKeys[size_t(slot)] = key;
}

uint32_t CPlayerMobile::TakeWalkKey() {
    for (uint32_t& slot : m_walkKeys) {
        if (slot != 0) {
            const uint32_t key = slot;
            slot = 0;
            return key;
        }
    }
    return 0;
}

// ---- Large-creature pieces ----

bool CBigMobComponent::drawingPiece = false;

CBigMobComponent::CBigMobComponent(int16_t px, int16_t py, int32_t clipTop, int32_t clipBottom, CDrawItem* owner)
    : m_clipTop(clipTop), m_clipBottom(clipBottom), m_owner(owner) {
    SetPosition(px, py, owner->z);
    setBounds(KVRect{owner->bounds().left, clipTop, owner->bounds().right, clipBottom});
}

CBigMobComponent::~CBigMobComponent() {
    if (m_holder) {
        auto& pieces = m_holder->m_pieces;
        pieces.erase(std::remove(pieces.begin(), pieces.end(), this), pieces.end());
        m_holder = nullptr;
    }
}

void CBigMobComponent::Release() { delete this; }

void CBigMobComponent::Draw(const KVRect& dirty) {
    KVRect clip = dirty;
    clip.top = std::max(clip.top, m_clipTop - DrawManager::viewY);
    clip.bottom = std::min(clip.bottom, m_clipBottom - DrawManager::viewY);
    if (clip.empty()) return;
    drawingPiece = true;
    m_owner->Draw(clip);
    drawingPiece = false;
}

bool CBigMobComponent::IsHidden() const { return m_owner->IsHidden(); }

BigMobPieces::~BigMobPieces() { Release(); }

void BigMobPieces::Make(CDrawItem& owner, int32_t cellX, int32_t cellY, int32_t anchorRow) {
    const int32_t bottom = owner.bounds().bottom;
    const int32_t most = MaxPiecesAt(cellX, cellY);
    for (int32_t g = 1; g <= most && anchorRow + 44 * (g - 1) < bottom; ++g) {
        const int32_t top = anchorRow + 44 * (g - 1);
        auto* piece = new CBigMobComponent(int16_t(cellX + g), int16_t(cellY + g), top,
                                           std::min(bottom, anchorRow + 44 * g), &owner);
        piece->m_holder = this;
        m_pieces.push_back(piece);
        piece->LinkIntoCell(cellX + g, cellY + g, owner.drawKey);
        piece->screenColumn = owner.screenColumn;
        piece->FinishListing();
    }
}

void BigMobPieces::Release() {
    std::vector<CBigMobComponent*> pieces;
    pieces.swap(m_pieces);
    for (CBigMobComponent* piece : pieces) {
        piece->m_holder = nullptr;
        piece->Release();
    }
}

int32_t ObjectArtGraphic(const CDrawItem*) { return -1; }

namespace CObjectManager {

namespace {

bool g_started = false;

}  // namespace

void startup() {
    KVReport::message("CObjectManager::startup: begin.\n");
    g_started = true;
}

void shutdown() { g_started = false; }

bool isStarted() { return g_started; }

void UpdateMovement() { CallRecord::note("CObjectManager::UpdateMovement"); }

void AgeSavedOverheadTexts() { CallRecord::note("CObjectManager::AgeSavedOverheadTexts"); }

void ReleaseWorldObjects() { CallRecord::note("CObjectManager::ReleaseWorldObjects"); }

}  // namespace CObjectManager
