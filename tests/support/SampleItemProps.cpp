/*
 * Holds the backpack's property numbers with their values, and writes the language section that
 * gives those numbers their labels. A string's index is its message number less 1017000, which
 * ties the two halves together.
 */
#include "support/SampleItemProps.h"

#include "support/LanguageFileWriter.h"
#include "support/TempDir.h"

namespace kvtest {

namespace SampleItemProps {

const std::vector<Property>& BackpackProperties() {
    static const std::vector<Property> props = {
        {1017319, 3}, {1017320, 5}, {1017323, 2}, {1017321, 4}, {1017324, 12}, {1017330, 0},
    };
    return props;
}

}  // namespace SampleItemProps

bool WriteSampleItemProps(const std::string& folder) {
    // Messages 1017000 onwards: a title and the labels of the property numbers.
    LanguageSectionContent texts;
    texts.name = "cliloc17";
    texts.charSize = 2;
    // The 400 slots must cover the highest label index, 330; unnamed ones stay empty. Property
    // 1017319 finds its label at index 319.
    texts.strings.assign(400, u"");
    texts.strings[0] = u"an item";
    texts.strings[SampleItemProps::BACKPACK_TITLE - 1017000] = u"Aldric's backpack";
    const std::pair<int, const char16_t*> labels[] = {
        {319, u"Sturdiness"}, {320, u"Lightness"}, {321, u"Capacity"}, {322, u"Reach"},
        {323, u"Warmth"},     {324, u"Weight"},    {330, u"Pockets"},
    };
    for (const auto& [index, label] : labels) texts.strings[size_t(index)] = label;
    return writeFile(folder + "/cliloc17.enu", writeLanguageSection(texts));
}

}  // namespace kvtest
