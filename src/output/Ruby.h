#pragma once

#include <QString>

#include <optional>

namespace vorendel::output {

// Ruby notation written in a title or a body, as HTML: "｜漢字《かんじ》"
// (the full-width bar, or "|", marks where the base starts) and
// "漢字《かんじ》" (the base is the run of kanji right before "《": CJK
// ideographs and 々 〆 ヶ) both become "<ruby>漢字<rt>かんじ</rt></ruby>".
// What only looks like ruby stays as written: "《" without its "》" on the
// same line, an empty reading "《》", a reading over a line break, "《"
// after neither kanji nor a bar, a bar right before "《". The text is not
// escaped: base and reading go into the page as they stand, like the rest
// of a body.
QString rubyToHtml(const QString &text);

// The same, or nullopt once the result would pass `limit` characters: the
// markup is never built further than that.
std::optional<QString> rubyToHtml(const QString &text, qsizetype limit);

}  // namespace vorendel::output
