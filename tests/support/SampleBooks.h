// The sample world's two books: "A History of Tarnwick" (five pages to read) and "A blank
// journal" (eight pages to write in, its first page begun), with their texts, their item art
// and tile data, and the book window's arts: the two open pages on a cover (510) and the page
// corners (511, 512).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

class DataSetWriter;
class TileDataWriter;

namespace SampleBooks {

constexpr uint16_t HISTORY_GRAPHIC = 0x0FEF;
constexpr uint16_t JOURNAL_GRAPHIC = 0x0FF2;
// The covers' colours, which nothing else in the sample world shows.
constexpr uint16_t HISTORY_COVER = uint16_t(25 << 10 | 3 << 5 | 7);
constexpr uint16_t JOURNAL_COVER = uint16_t(3 << 10 | 21 << 5 | 9);
// The book window's arts: the pages' paper, the cover round them, and the corners.
constexpr int BOOK_ART = 510, PREVIOUS_CORNER_ART = 511, NEXT_CORNER_ART = 512;
constexpr int BOOK_WIDTH = 410, BOOK_HEIGHT = 230, CORNER_SIZE = 24;
constexpr uint16_t PAPER = uint16_t(28 << 10 | 26 << 5 | 20);
constexpr uint16_t COVER = uint16_t(12 << 10 | 7 << 5 | 3);

}  // namespace SampleBooks

struct SampleBook {
    uint32_t serial;
    const char* title;
    const char* author;
    bool writable;
    uint16_t pageCount;
    // The written pages from page 1 on (pages after them are empty).
    std::vector<std::vector<std::string>> pages;
};
const SampleBook& SampleHistoryBook();
const SampleBook& SampleJournal();

// The book window's arts and the two books' item art.
void AddSampleBookArt(DataSetWriter& data);
// The two books' rows of "tiledata.mul".
void AddSampleBookTiles(TileDataWriter& tiles);

}  // namespace kvtest
