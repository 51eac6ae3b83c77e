/*
 * Turns pixel pictures into the bytes of art records. An item picture is cut into runs of opaque
 * pixels row by row, and encodeArtRuns then puts the size and a table of row starts before them. A
 * land picture has no runs or table: inLandDiamond alone decides which pixels are stored.
 */
#include "support/ArtWriter.h"

#include "support/IndexedFileWriter.h"

namespace kvtest {

std::string encodeArtRuns(uint16_t width, uint16_t height, const std::vector<std::vector<ArtRun>>& rows,
                          uint32_t header) {
    // The rows' runs first, so that each row start (in 16-bit words) is known.
    std::string runs;
    std::vector<uint16_t> starts;
    for (uint16_t r = 0; r < height; ++r) {
        // Counted from the first run, not from the start of the record: a row with one run of 3
        // pixels takes 2 + 3 + 2 = 7 words, so the next row starts at 7.
        starts.push_back(uint16_t(runs.size() / 2));
        // A row missing from the list becomes an empty one, with just its end pair.
        if (r < rows.size())
            for (const ArtRun& run : rows[r]) {
                appendLE16(runs, run.skip);
                appendLE16(runs, uint16_t(run.pixels.size()));
                for (uint16_t p : run.pixels) appendLE16(runs, p);
            }
        appendLE16(runs, 0);
        appendLE16(runs, 0);
    }
    std::string out;
    appendLE32(out, int32_t(header));
    appendLE16(out, width);
    appendLE16(out, height);
    for (uint16_t s : starts) appendLE16(out, s);
    return out + runs;
}

std::string encodeItemArt(const ArtPicture& picture, uint32_t header) {
    std::vector<std::vector<ArtRun>> rows(size_t(picture.height));
    for (int32_t y = 0; y < picture.height; ++y) {
        int32_t end = 0;  // the column after the previous run
        for (int32_t x = 0; x < picture.width;) {
            if (!picture.isOpaque(x, y)) {
                ++x;
                continue;
            }
            ArtRun run;
            // Opaque columns 2, 3 and 6 give two runs, each with skip 2.
            run.skip = uint16_t(x - end);
            while (x < picture.width && picture.isOpaque(x, y)) run.pixels.push_back(picture.at(x++, y));
            end = x;
            rows[size_t(y)].push_back(std::move(run));
        }
    }
    return encodeArtRuns(uint16_t(picture.width), uint16_t(picture.height), rows, header);
}

bool inLandDiamond(int32_t x, int32_t y) {
    if (y < 0 || y >= 44) return false;
    // Row 0 covers columns 21 and 22, rows 21 and 22 all 44 columns, and row 43 columns 21 and 22
    // again.
    const int32_t first = y < 22 ? 21 - y : y - 22;
    const int32_t count = y < 22 ? 2 * y + 2 : 2 * (44 - y);
    return x >= first && x < first + count;
}

std::string encodeLandArt(const ArtPicture& picture) {
    std::string out;
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 44; ++x)
            if (inLandDiamond(x, y)) appendLE16(out, picture.at(x, y));
    // The pixels take 2,024 bytes, so 24 zero bytes follow.
    out.resize(2048, '\0');
    return out;
}

}  // namespace kvtest
