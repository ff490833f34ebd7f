#pragma once

#include <QString>

// The texts every list and chooser shares, one definition each.

// "请选择": a command that needs a selected row, or a chooser confirmed without a choice.
QString PleaseSelectText();
// "您确定要删除？": the question every delete asks (captioned PromptCaption(), Yes and No).
QString ConfirmDeleteText();
// "提示": the caption of confirmation questions.
QString PromptCaption();
// "数目: %d": the count line of a list.
QString CountLineText(int count);
