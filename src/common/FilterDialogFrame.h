#pragma once

#include <functional>

class QDialog;
class QLabel;
class QVBoxLayout;

// The frame the four column filter dialogs share: title "过滤窗口", the caption line on top,
// 确定 and 取消 at the bottom.
QVBoxLayout* BeginFilterDialog(QDialog* dialog, QLabel** captionLabel);
void EndFilterDialog(QDialog* dialog, QVBoxLayout* layout, std::function<void()> onOk);
