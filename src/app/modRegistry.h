// Reading and writing one text value of the settings store.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/settings/Registry.h"

namespace zs {

// The predefined root keys callers pass.
constexpr int32_t HKEY_CLASSES_ROOT = static_cast<int32_t>(0x80000000u);
constexpr int32_t HKEY_CURRENT_USER = static_cast<int32_t>(0x80000001u);

// The value's text up to its first NUL, or defaultText when the key or value is missing or
// the value is not plain text.
QString GetRegString(int32_t rootKey, const QString& keyPath, const QString& valueName,
                     const QString& defaultText);

// The text GetRegString gives for a value as the store holds it: its text up to its first NUL,
// or defaultText when the value is missing or not plain text.
QString RegStringText(const std::optional<RegValue>& value, const QString& defaultText);

// Stores a text value, creating the key when missing. Returns false when the store refused.
bool SetRegString(int32_t rootKey, const QString& keyPath, const QString& valueName,
                  const QString& valueText);

}  // namespace zs
