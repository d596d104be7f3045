/*
 * Turns the raw answer text into parallel lists of picture addresses and links, stopping at the
 * first entry without "#".
 */
#include "promo/FeedAnswer.h"

#include "platform/web/AnswerText.h"

namespace taxi {

FeedAnswer FeedAnswer::read(std::string_view text) {
    FeedAnswer feed;
    text = trimBlanks(text);
    if (text.empty() || text == "NA") {
        feed.failed = true;
        return feed;
    }
    feed.DataLine = splitAll(replaceAll(text, "##", ","), ",");
    if (feed.DataLine.size() > kMaxEntries) feed.DataLine.resize(kMaxEntries);
    for (const auto& piece : feed.DataLine) {
        const std::size_t hash = piece.find('#');
        if (hash == std::string::npos) {
            feed.failed = true;
            break;
        }
        feed.AppImage.push_back(piece.substr(0, hash));
        // In "b.png#y#z" the marks sit at 5 and 7, so one character, "y", is taken; without a
        // second mark substr stops at the end of the text.
        feed.AppLink.push_back(piece.substr(hash + 1, piece.find('#', hash + 1) - hash - 1));
    }
    return feed;
}

}  // namespace taxi
