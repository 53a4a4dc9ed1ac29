// The settings store procedures over the registry stand-in.
#include "app/modRegistry.h"

#include "platform/settings/Registry.h"

namespace zs {

namespace {
// Only the exact classes-root constant selects ClassesRoot. Every other value, including
// HKEY_CURRENT_USER, selects the current user.
RegRoot RootOf(int32_t rootKey) {
    return rootKey == HKEY_CLASSES_ROOT ? RegRoot::ClassesRoot : RegRoot::CurrentUser;
}
}  // namespace

QString GetRegString(int32_t rootKey, const QString& keyPath, const QString& valueName,
                     const QString& defaultText) {
    return RegStringText(Registry::ReadValue(RootOf(rootKey), keyPath, valueName), defaultText);
}

// Example: the text "abc", a NUL, then "def" gives "abc". A value of a type other than String
// gives defaultText even when the value is present.
QString RegStringText(const std::optional<RegValue>& value, const QString& defaultText) {
    if (!value || value->type != RegType::String) return defaultText;
    const qsizetype nul = value->text.indexOf(QChar(0));
    return nul < 0 ? value->text : value->text.left(nul);
}

bool SetRegString(int32_t rootKey, const QString& keyPath, const QString& valueName,
                  const QString& valueText) {
    return Registry::WriteString(RootOf(rootKey), keyPath, valueName, valueText);
}

}  // namespace zs
