// The score list answer: rows of eight "##"-separated fields joined by
// "######", ending in "###"; "NA" when there is no row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ScoreStore.h"

namespace taxi::server {

/// The server time of a row as the client reads field 7: UTC in the ISO 8601
/// form "2024-05-01T13:45:00Z".
std::string formatUtc(int64_t us);

/// Writes one row: score, name, star, icon, device id, short country, long
/// country, date. An empty field is written as one space: the client's
/// separators are runs of "#", so "####" (an empty field) would be read as
/// part of a separator and shift every field after it.
///
/// The client takes any row holding "##<its id>##" for its own, so in a row
/// of another device a text field equal to `askerId` gets a trailing space:
/// it shows the same but no longer matches.
std::string formatRow(const ScoreRow& row, std::string_view askerId = {});

/// The whole answer for rows in ranking order, for the device `askerId`
/// (empty: anonymous).
std::string formatRows(const std::vector<ScoreRow>& rows, std::string_view askerId = {});

}  // namespace taxi::server
