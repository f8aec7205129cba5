/*
 * Keeps one flag for the process, so that the first failing save shows a message box and later
 * ones return early.
 */
#include "ui/settingsreport.h"

#include "store/vn.h"
#include "ui/desktop.h"

namespace {
bool reported = false;
}

void reportSettingsSave(int16_t result)
{
    if (result == kVnOk || reported)
        return;
    // Set before the box opens, so a failure arriving meanwhile stays silent.
    reported = true;
    msgBox(QStringLiteral("設定を保存できませんでした。\r\n") + settingsWriteError()
               + QStringLiteral("\r\n変更した設定は、ｶﾙﾐｵを終了するまで有効です。"),
           vbExclamation, QStringLiteral("ｶﾙﾐｵ"));
}

void resetSettingsSaveReport()
{
    reported = false;
}
