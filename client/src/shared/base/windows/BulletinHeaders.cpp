#include "windows/BulletinHeaders.h"

#include <algorithm>

int32_t BBHeaderList::IndexOf(uint32_t message) const {
    if (!message) return -1;
    for (size_t i = 0; i < m_headers.size(); ++i)
        if (m_headers[i].message == message) return int32_t(i);
    return -1;
}

const BBHeader* BBHeaderList::Find(uint32_t message) const {
    const int32_t i = IndexOf(message);
    return i < 0 ? nullptr : &m_headers[size_t(i)];
}

// The top-level header a threaded reply sits under (the header itself when not threaded).
int32_t BBHeaderList::rootOf(int32_t index) const {
    while (index > 0 && m_headers[size_t(index)].threaded) --index;
    return index;
}

bool BBHeaderList::IsListed(int32_t index) const {
    if (index < 0 || index >= count()) return false;
    if (!m_headers[size_t(index)].threaded) return true;
    return m_headers[size_t(rootOf(index))].replyState == 1;
}

int32_t BBHeaderList::NextListed(int32_t index) const {
    for (int32_t i = index + 1; i < count(); ++i)
        if (IsListed(i)) return i;
    return -1;
}

int32_t BBHeaderList::PrevListed(int32_t index) const {
    for (int32_t i = std::min(index, count()) - 1; i >= 0; --i)
        if (IsListed(i)) return i;
    return -1;
}

int32_t BBHeaderList::ListedCount() const {
    int32_t n = 0;
    for (int32_t i = 0; i < count(); ++i) n += IsListed(i) ? 1 : 0;
    return n;
}

int32_t BBHeaderList::ShownCount() const {
    return int32_t(std::count_if(m_headers.begin(), m_headers.end(), [](const BBHeader& h) { return h.shown; }));
}

void BBHeaderList::Clear() {
    m_headers.clear();
    m_top = 0;
}

void BBHeaderList::moveFrom(int32_t first, int32_t dy) {
    for (size_t i = size_t(std::max(first, 0)); i < m_headers.size(); ++i) m_headers[i].y += dy;
}

// One pass: each thread's state decides its replies; everything outside the list area hides.
void BBHeaderList::recompute() {
    int32_t rootState = 1;
    for (BBHeader& h : m_headers) {
        if (!h.threaded) rootState = h.replyState;
        const bool listed = !h.threaded || rootState == 1;
        h.shown = listed && fits(h.y);
    }
}

int32_t BBHeaderList::Add(uint32_t message, uint32_t parent) {
    BBHeader h;
    h.message = message;
    h.parent = parent;
    const int32_t p = parent && parent != message ? IndexOf(parent) : -1;
    int32_t at = count();
    if (p < 0) {
        // The row under the last header that takes one (folded replies take none).
        const int32_t last = PrevListed(count());
        h.y = last < 0 ? LIST_TOP : m_headers[size_t(last)].y + LINE_HEIGHT;
        m_headers.push_back(h);
    } else {
        const int32_t r = rootOf(p);
        if (m_headers[size_t(r)].replyState < 0) {
            m_headers[size_t(r)].replyState = 0;
            if (replyStateChanged) replyStateChanged(m_headers[size_t(r)].message);
        }
        const bool unfolded = m_headers[size_t(r)].replyState == 1;
        at = r + 1;
        while (at < count() && m_headers[size_t(at)].threaded) ++at;
        h.y = m_headers[size_t(at - 1)].y + LINE_HEIGHT;
        h.threaded = true;
        m_headers.insert(m_headers.begin() + at, h);
        if (unfolded) moveFrom(at + 1, LINE_HEIGHT);
        if (gainedFirstReply) {
            gainedFirstReply(parent);
            if (m_headers[size_t(r)].message != parent) gainedFirstReply(m_headers[size_t(r)].message);
        }
    }
    if (!m_top) m_top = message;
    recompute();
    return h.y + LINE_HEIGHT;
}

void BBHeaderList::Remove(uint32_t message) {
    int32_t i = IndexOf(message);
    if (i < 0) return;
    if (!m_headers[size_t(i)].threaded && m_headers[size_t(i)].replyState >= 0) {
        // A thread loses its top-level header: its replies, unfolded first so that they take
        // their rows, stand alone from now on.
        int32_t n = 0;
        for (int32_t k = i + 1; k < count() && m_headers[size_t(k)].threaded; ++k) ++n;
        if (m_headers[size_t(i)].replyState == 0) moveFrom(i + 1 + n, n * LINE_HEIGHT);
        for (int32_t k = i + 1; k <= i + n; ++k) m_headers[size_t(k)].threaded = false;
        m_headers[size_t(i)].replyState = -1;
    }
    const BBHeader gone = m_headers[size_t(i)];
    const bool takesRow = IsListed(i);
    if (gone.threaded) {
        const int32_t r = rootOf(i);
        const bool alone = (r + 1 == i) && (i + 1 >= count() || !m_headers[size_t(i + 1)].threaded);
        if (alone) {
            m_headers[size_t(r)].replyState = -1;
            if (replyStateChanged) replyStateChanged(m_headers[size_t(r)].message);
        }
    }
    if (takesRow) {
        moveFrom(i + 1, -LINE_HEIGHT);
    } else {
        // A folded reply takes no row: only the replies after it in its thread close up.
        for (int32_t k = i + 1; k < count() && m_headers[size_t(k)].threaded; ++k) m_headers[size_t(k)].y -= LINE_HEIGHT;
    }
    if (m_top == gone.message) {
        const int32_t next = NextListed(i);
        const int32_t prev = PrevListed(i);
        if (next >= 0) {
            m_top = m_headers[size_t(next)].message;
        } else if (prev >= 0) {
            m_top = m_headers[size_t(prev)].message;
            moveFrom(0, LINE_HEIGHT);
        } else {
            m_top = 0;
        }
    }
    m_headers.erase(m_headers.begin() + i);
    recompute();
}

bool BBHeaderList::ToggleReplies(uint32_t message, int32_t x, int32_t y, int32_t boxWidth, int32_t boxHeight) {
    const int32_t i = IndexOf(message);
    if (i < 0 || m_headers[size_t(i)].threaded || m_headers[size_t(i)].replyState < 0) return false;
    if (x < 0 || x >= boxWidth || y < 0 || y >= boxHeight) return false;
    int32_t n = 0;
    for (int32_t k = i + 1; k < count() && m_headers[size_t(k)].threaded; ++k) ++n;
    BBHeader& root = m_headers[size_t(i)];
    root.replyState = root.replyState == 1 ? 0 : 1;
    moveFrom(i + 1 + n, (root.replyState == 1 ? n : -n) * LINE_HEIGHT);
    recompute();
    if (replyStateChanged) replyStateChanged(message);
    return true;
}

bool BBHeaderList::ScrollUp() {
    const int32_t t = IndexOf(m_top);
    const int32_t p = t < 0 ? -1 : PrevListed(t);
    if (p < 0) return false;
    m_top = m_headers[size_t(p)].message;
    moveFrom(0, LINE_HEIGHT);
    recompute();
    return true;
}

bool BBHeaderList::ScrollDown() {
    const int32_t t = IndexOf(m_top);
    const int32_t n = t < 0 ? -1 : NextListed(t);
    if (n < 0) return false;
    m_top = m_headers[size_t(n)].message;
    moveFrom(0, -LINE_HEIGHT);
    recompute();
    return true;
}

void BBHeaderList::ScrollTo(int32_t position, int32_t range) {
    std::vector<int32_t> listed;
    for (int32_t i = 0; i < count(); ++i)
        if (IsListed(i)) listed.push_back(i);
    if (listed.empty()) return;
    const int64_t n = int64_t(listed.size());
    // A range of 0 (or less) means the top.
    int64_t index = range > 0 ? int64_t(std::max(position, 0)) * n / range : 0;
    index = std::clamp<int64_t>(index, 0, n - 1);
    const int32_t firstY = m_headers[size_t(listed[0])].y;
    for (BBHeader& h : m_headers) h.y = LIST_TOP + (h.y - firstY) - int32_t(index) * LINE_HEIGHT;
    m_top = m_headers[size_t(listed[size_t(index)])].message;
    recompute();
}

void BBHeaderList::ThumbPosition(int32_t& position, int32_t& range, int32_t minimumListed) const {
    position = 0;
    int32_t listed = 0;
    for (int32_t i = 0; i < count(); ++i) {
        if (!IsListed(i)) continue;
        if (m_headers[size_t(i)].message == m_top) position = listed;
        ++listed;
    }
    range = std::max(listed, minimumListed) - 1;
}
