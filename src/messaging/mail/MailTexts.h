#pragma once

#include <QString>

// Texts the mail windows share.

inline QString MailAddressFormatText()
{
    return QStringLiteral("电子邮件格式不正确");
}

// "Smtp服务器地址不正确: <text>" and the like, for a server text that is no address.
inline QString ServerAddressText(const QString& protocol, const QString& text)
{
    return QStringLiteral("%1服务器地址不正确: %2").arg(protocol, text);
}

inline QString ConnectPop3FailedText()
{
    return QStringLiteral("连接POP3服务器失败");
}

inline QString SettingsNotSavedText(const QString& file)
{
    return QStringLiteral("设置无法保存到文件%1").arg(file);
}
