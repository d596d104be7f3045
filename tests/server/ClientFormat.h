// How the game's clients read the services' answers, written out step by
// step so the tests check what a client really gets.
#pragma once

#include <string>
#include <vector>

namespace taxi::test {

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

inline std::vector<std::string> split(const std::string& text, const std::string& sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

using Rows = std::vector<std::vector<std::string>>;

/// The score list as the leaderboard reads it; empty for "NA" or no body.
inline Rows clientScoreRows(const std::string& body) {
  if (body.empty() || body == "NA") return {};
  Rows rows;
  for (const auto& row : split(replaceAll(replaceAll(body, "######", ","), "###", ""), ",")) {
    rows.push_back(split(row, "##"));
  }
  return rows;
}

/// The promotion feed as the feed component reads it: picture and link per entry.
inline std::vector<std::pair<std::string, std::string>> clientFeed(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (body.empty() || body == "NA") return entries;
  for (const auto& piece : split(replaceAll(body, "##", ","), ",")) {
    const auto parts = split(piece, "#");
    entries.emplace_back(parts.at(0), parts.size() > 1 ? parts[1] : "");
  }
  return entries;
}

}  // namespace taxi::test
