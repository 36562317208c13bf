// Puts parameters into statements, so that a server takes each for one value and nothing more.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvo {

/// Texts as `parameterText` makes them.
using Parameters = std::vector<std::string>;

/// The parameters fill the last placeholders, in order. A placeholder is an '@' outside double
/// quotes. Without parameters the statement stays as it is.
///
/// Nothing when there are too few placeholders, when a quote is unmatched, when a parameter has no
/// text, or when a string would land in single quotes, in backticks or in a comment.
std::optional<std::string> fillPlaceholders(std::string_view statement,
                                            const Parameters& parameters);

/// The statement that inserts one row of values. Nothing when `table` would change their meaning.
std::optional<std::string> insertStatement(std::string_view table, const Parameters& values);

} // namespace orvo
