#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Secrets kept in the INI files (the remembered login, the SMS gateway account, the mail
// passwords) are stored only enciphered: the text's code-page bytes with a terminating zero in
// a zero-filled 72-byte block, the block enciphered with Blowfish in ECB mode under the
// settings key, written as the 96 Base64 characters of the 72 enciphered bytes.

// The longest secret in code-page bytes (GBK: one per ASCII character, two per Chinese one).
constexpr int kSecretMaxBytes = 71;

// The settings key: key "SettingsKey" of section "Cipher" in config/security.ini, read here and
// nowhere else; the built-in key when it is missing or empty.
QByteArray SettingsCipherKey();

// Whether the text fits the stored form.
bool SecretFits(const QString& text);

// The 96-character stored form; nothing when the text does not fit (nothing is cut).
std::optional<QString> EncipherSetting(const QString& text);

// The text of a stored value: empty for an empty value; a value written under another key or
// edited by hand gives whatever text precedes the first zero byte, as it deciphers.
QString DecipherSetting(const QString& stored);

// INI helpers over the stored form. Writing fails (with a message for the user in `error`)
// when the text does not fit or the file cannot be written; nothing is written then.
bool WriteSecretProfileString(const QString& file, const QString& section, const QString& key,
                              const QString& text, QString* error = nullptr);
QString GetSecretProfileString(const QString& file, const QString& section, const QString& key);

// The message shown when a secret is too long to be stored.
QString SecretTooLongMessage();
