/*
 * Builds complete HTML pages as strings from the configuration: a privacy policy, a page for one
 * game and a list of games. Each builder puts together its own body markup and hands it to one
 * shared frame, which adds the head, the style and the closing tags. The frame escapes the title
 * but inserts the body as it is, so escaping within a body is settled where that body is built.
 */
#include "Pages.h"

namespace taxi::server {

namespace {

// Pass the title as plain text: one already escaped would be escaped twice, and "A & B" would show
// as "A &amp; B".
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" +
           htmlEscape(title) +
           "</title><style>"
           "body{font-family:sans-serif;max-width:40em;margin:1em auto;padding:0 1em;"
           "line-height:1.5;color:#1f2937}h1{font-size:1.5em}h2{font-size:1.15em;margin-top:1.5em}"
           "img{border-radius:20%}li{margin:.3em 0}a{color:#1d4ed8}"
           "</style></head><body>\n" +
           body + "</body></html>\n";
}

// The address comes back unescaped; callers escape the joined result for the src attribute. The
// path starts with a slash, so publicUrl should not end in one.
std::string iconUrl(const std::string& publicUrl, const PromotedGame& g) {
    return publicUrl + "/links/icons/" + g.id + ".png";
}

}  // namespace

// Works in a single pass, so the ampersand of an entity just written is not escaped again: "a<b"
// becomes "a&lt;b". The bytes of multi-byte UTF-8 characters match no case and pass unchanged.
std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string privacyPage(const Config& config) {
    // Escaped once for both uses, the mailto attribute and the link's text.
    const std::string contact = htmlEscape(config.contact);
    // The figures in the policy, such as 31 days and 32 characters, are fixed text and not read
    // from config, so a change in what they describe has to be made here by hand. A closing
    // parenthesis followed by a double quote ends the raw string, so the wording must not hold
    // that pair.
    return page("Privacy policy", R"(<h1>Privacy policy</h1>
<p>This page explains what our games send to our servers, what we keep and why.
It covers the online leaderboard, the advertising set-up and the list of our
other games shown in the menu.</p>
<h2>Leaderboard</h2>
<p>When you choose to submit your score, the game sends the name you typed, your
score, the character and star rating shown with it, the date and time on your
device and an identifier of your device. We store these together with the time
the score arrived. Your name, score, character, stars and the arrival date are
shown to other players in the ranked lists; the device identifier is part of
the list as well, so that your game can find and highlight your own entry. Entries
older than 31 days no longer appear in the lists.</p>
<p>Names are shown as typed, except that the characters "#" and "," and
control characters are replaced by spaces and long names are shortened to 32
characters. Please do not use your real full name if you do not want it to be
seen by others.</p>
<h2>Advertising</h2>
<p>To choose which ad networks to use, the game sends your device identifier,
the game's version, the operating system version, the device model, the game's
name and the language of your device. We use them only to answer the request
and do not store them. The ad networks themselves have their own privacy
policies.</p>
<h2>Our other games</h2>
<p>The game asks for a list of our other games and downloads their pictures. It
sends fixed values of the game only, nothing about you or your device.</p>
<h2>What we do not do</h2>
<ul><li>We do not sell or share your data with anyone.</li>
<li>Our server logs record failed requests only, without names, device
identifiers or network addresses.</li>
<li>To stop abuse of the leaderboard, network addresses and device identifiers
are counted in a scrambled form held only in memory; they are forgotten within
minutes and never written to disk.</li></ul>
<h2>Your choices</h2>
<p>Submitting a score is optional. To have your leaderboard entries removed,
write to <a href="mailto:)" + contact +
                                      "\">" + contact + R"(</a> and include
the name you used; we will remove the entries within 30 days.</p>
)");
}

std::string gamePage(const PromotedGame& game, const std::string& publicUrl) {
    // The title goes to page() plain, which escapes it, but into the heading already escaped,
    // since the body is not escaped again.
    return page(game.title, "<h1>" + htmlEscape(game.title) + "</h1>\n<p><img src=\"" +
                                htmlEscape(iconUrl(publicUrl, game)) +
                                "\" width=\"100\" height=\"100\" alt=\"\"></p>\n"
                                "<p>Another game from the makers of your taxi game.</p>\n"
                                "<p><a href=\"" +
                                htmlEscape(publicUrl) + "/links/games.aspx\">All our games</a></p>\n");
}

std::string gamesPage(const Config& config, const std::string& publicUrl) {
    std::string list = "<h1>Our games</h1>\n<ul>\n";
    // Games keep the order of the configuration; with none, the page still has its heading and an
    // empty list.
    for (const PromotedGame& g : config.games) {
        list += "<li><a href=\"" + htmlEscape(publicUrl) + "/links/friendlink.aspx?id=" + g.id + "\"><img src=\"" +
                htmlEscape(iconUrl(publicUrl, g)) + "\" width=\"48\" height=\"48\" alt=\"\"> " + htmlEscape(g.title) +
                "</a></li>\n";
    }
    list += "</ul>\n";
    return page("Our games", list);
}

}  // namespace taxi::server
