#include "world/MultiPreview.h"

CMultiPreview* MultiPreview = nullptr;

void CMultiPreview::Init() {
    m_active = false;
    m_initialised = true;
}

void CMultiPreview::Shutdown() {
    m_active = false;
    m_initialised = false;
}
