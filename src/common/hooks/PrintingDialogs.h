#pragma once

#include "common/hooks/DialogHook.h"

#include <QString>

// Dialogs served by the printing module.

// "打印模板": the templates of one bill kind (0 orders, 1 quotations, 3 deliveries, 4 out-storage,
// 5 returns, 6 complaints, 7 purchases, 8 in-storage), from which the designer is opened; the
// print-settings button of every bill form opens it. templateFolder is the form's folder going
// in and the folder the form prints from afterwards (whatever the dialog returned) coming back.
DialogHook<void(int billKind, QString& templateFolder)>& PrintTemplateSettingsDialog();
