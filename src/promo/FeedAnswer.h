// FeedAnswer: the link service's feed of promoted games, read from its
// plain-text answer: entries joined by "##", each a picture address, "#",
// the store link, and parts after a further "#" that are ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taxi {

struct FeedAnswer {
    /// Entries kept from one answer: each costs a download and a texture.
    static constexpr std::size_t kMaxEntries = 32;

    /// The entries as texts: "##" becomes ",", then the text is split at every
    /// "," (so a comma inside an address also separates entries).
    std::vector<std::string> DataLine;
    /// Picture address and store link per entry, in answer order.
    std::vector<std::string> AppImage;
    std::vector<std::string> AppLink;
    /// "NA", an empty text, or an entry without "#". The entries read before
    /// a bad one stay in AppImage and AppLink.
    bool failed = false;

    /// Reads an answer; blanks and line ends around the whole text are ignored.
    [[nodiscard]] static FeedAnswer read(std::string_view text);
};

}  // namespace taxi
