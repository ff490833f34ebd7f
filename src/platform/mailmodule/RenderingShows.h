#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// Whether a rendering of a letter's content shows anything on its page, so that one without words
// never hides another's.

// Whether a plain text holds a character anybody sees.
bool ShowsWords(QStringView text);
// Whether an HTML text shows anything: a character anybody sees outside the markup and the
// elements nobody sees (style sheets, scripts, titles, frames, templates), or a picture of the
// letter that it names by content id (`isPicture` of the id, lowercase). A reader's estimate that
// errs towards nothing: a rendering it deems empty gives way to one with words.
bool HtmlShows(QStringView html, const std::function<bool(const QString& id)>& isPicture);
