// Reading, writing and re-reading the settings and colours of the settings store.
#include "app/StoredSettings.h"

#include "app/ColourSet.h"
#include "app/modRegistry.h"
#include "platform/processes/CsoundInstallation.h"
#include "platform/settings/Registry.h"
#include "platform/settings/RegistryStore.h"
#include "platform/text/TextRules.h"

namespace zs {

namespace {
const QString kSettingsKey = QStringLiteral("Software\\Zolvane\\Settings\\");
const QString kColorsKey = QStringLiteral("Software\\Zolvane\\Colors\\");

QString AsRead(const QString& text) {
    return text;
}
QString TabSizeRule(const QString& text) {
    const double tab = Val(text);
    return text.isEmpty() || tab < 2 || tab > 30 ? QStringLiteral("8") : text;
}
QString FontSizeRule(const QString& text) {
    return text.isEmpty() ? QStringLiteral("10") : text;
}
QString FontNameRule(const QString& text) {
    return text.isEmpty() ? QStringLiteral("Courier New") : text;
}
QString RememberLayoutRule(const QString& text) {
    return text.isEmpty() ? QStringLiteral("YES") : text;
}
QString StartupActionRule(const QString& text) {
    return text.isEmpty() ? QStringLiteral("STARTWINDOW") : text;
}
QString AutoIndentRule(const QString& text) {
    const double indent = Val(text);
    return text.isEmpty() || indent < 0 || indent > 1 ? QStringLiteral("0") : text;
}

struct Setting {
    const char* name;  // as the settings dialog writes it; the store ignores case
    QString SharedState::*mirror;
    QString (*rule)(const QString& stored);  // the start-up's default or normalisation
};

// In the order the start-up reads them and the settings dialog writes them.
const Setting kSettings[] = {
    {"FileGuida", &SharedState::CsoundHelpFile, TrimBlanks},
    {"FileCsound", &SharedState::CsoundExePath, AsRead},
    {"FileWinsound", &SharedState::WinsoundExePath, AsRead},
    {"FileDirectCSound", &SharedState::CSoundAVExePath, AsRead},
    {"FileGuidaHtml", &SharedState::CSoundAVHtmlHelpFile, TrimBlanks},
    {"WaveEditor", &SharedState::WaveEditorPath, AsRead},
    {"WorkingDirectory", &SharedState::DefaultDirectory, AsRead},
    {"TabSize", &SharedState::TabSizeSetting, TabSizeRule},
    {"DefaultFontSize", &SharedState::DefaultFontSizeSetting, FontSizeRule},
    {"DefaultFontName", &SharedState::DefaultFontNameSetting, FontNameRule},
    {"SaveToolsPreferences", &SharedState::RememberLayout, RememberLayoutRule},
    {"StartupAction", &SharedState::StartupActionSetting, StartupActionRule},
    {"WheelLines", &SharedState::WheelLinesSetting, AsRead},
    {"AutoIndent", &SharedState::AutoIndentSetting, AutoIndentRule},
};

QString SeenKey(const QString& key, const char* name) {
    return (key + QLatin1String(name)).toLower();
}

// A key path as the store's own reads take it.
QString StoreKey(const QString& key) {
    return RegistryStore::NormalisePath(key).value_or(QString());
}

// The store as it stands, or an empty one when it cannot be read (every value then reads as
// missing, as the start-up's reads take it).
std::shared_ptr<const RegistryStore> StoreOrEmpty() {
    const auto store = Registry::Read(RegRoot::CurrentUser);
    return store ? store : std::make_shared<const RegistryStore>();
}

// The stored text as GetRegString reads it, remembered as the one this program last saw;
// changed tells whether it differs from the one seen before.
QString ReadSeen(SharedState& m, const RegistryStore& store, const QString& key, const char* name,
                 bool* changed = nullptr) {
    const QString text =
        RegStringText(store.Value(StoreKey(key), QString::fromLatin1(name)), QString());
    QString& seen = m.StoredSettingTexts[SeenKey(key, name)];
    if (changed) *changed = text != seen;
    seen = text;
    return text;
}

void DeriveWheelStep(SharedState& m) {
    const auto wheel = ToUInt8(Val(m.WheelLinesSetting));
    m.WheelScrollLines = (!wheel || *wheel == 0 || *wheel > 6) ? 3 : *wheel;
}

// A stored colour is the text's leading number; an empty one takes its default, which for
// back colours is the background colour as it now stands.
int32_t StoredColour(const SharedState& m, const ColourEntry& entry, const QString& text) {
    const auto value = text.isEmpty() ? std::nullopt : ToInt32(Val(text));
    return value ? *value : DefaultColour(entry, m);
}
void SetColour(SharedState& m, const ColourEntry& entry, const QString& text) {
    m.*entry.variable = StoredColour(m, entry, text);
}

QString SeenText(const SharedState& m, const QString& key, const char* name) {
    return m.StoredSettingTexts.value(SeenKey(key, name));
}
}  // namespace

void RecordInstalledCsound() {
    const QString program = InstalledCsoundProgram();
    if (program.isEmpty()) return;
    const QString manual = InstalledCsoundManual();
    const QString key = StoreKey(kSettingsKey);
    // One step under the store's lock: a value another running program stores meanwhile (an
    // emptied path included) is never overwritten. A refused write leaves the values
    // unrecorded; the run's own message still guides the user. The start does not wait for a
    // lock another running program holds: what is not recorded now is recorded at a later start.
    const auto record = [&](RegistryStore& store) {
        bool changed = false;
        auto recordWhereNever = [&](const QString& name, const QString& path) {
            if (path.isEmpty() || store.Value(key, name)) return;
            RegValue value;
            value.type = RegType::String;
            value.text = path;
            store.SetValue(key, name, value);
            changed = true;
        };
        recordWhereNever(QStringLiteral("FileCsound"), program);
        recordWhereNever(QStringLiteral("FileGuida"), manual);
        return changed;
    };
    Registry::Transact(RegRoot::CurrentUser, record, RegLockWait::None);
}

void ReadStoredSettings(SharedState& m) {
    const auto store = StoreOrEmpty();
    for (const Setting& s : kSettings)
        m.*s.mirror = s.rule(ReadSeen(m, *store, kSettingsKey, s.name));
    DeriveWheelStep(m);
    // A size that does not fit is a failing step: the size keeps its previous value.
    if (const auto size = ToInt16(Val(m.DefaultFontSizeSetting))) m.EditorFontSize = *size;
}

void ReadStoredColours(SharedState& m) {
    const auto store = StoreOrEmpty();
    for (const ColourEntry& entry : ColourSet())
        SetColour(m, entry, ReadSeen(m, *store, kColorsKey, entry.storedName));
}

QHash<QString, QString> SettingTextsToStore(const SharedState& m) {
    QHash<QString, QString> texts;
    for (const Setting& s : kSettings) texts.insert(QString::fromLatin1(s.name), m.*s.mirror);
    for (const ColourEntry& entry : ColourSet())
        texts.insert(QString::fromLatin1(entry.storedName), NumText(m.*entry.variable));
    return texts;
}

QSet<QString> SettingsNotStored(const SharedState& m) {
    QSet<QString> names;
    for (const Setting& s : kSettings)
        if (m.*s.mirror != s.rule(SeenText(m, kSettingsKey, s.name)))
            names.insert(QString::fromLatin1(s.name));
    for (const ColourEntry& entry : ColourSet())
        if (m.*entry.variable != StoredColour(m, entry, SeenText(m, kColorsKey, entry.storedName)))
            names.insert(QString::fromLatin1(entry.storedName));
    return names;
}

bool StoreSettings(SharedState& m, const QSet<QString>& changed, bool* coloursTaken) {
    *coloursTaken = false;
    const QHash<QString, QString> texts = SettingTextsToStore(m);
    std::vector<RegWrite> writes;
    auto add = [&](const QString& key, const char* name) {
        const QString valueName = QString::fromLatin1(name);
        RegValue value;
        value.type = RegType::String;
        value.text = texts.value(valueName);
        writes.push_back({key, valueName, value,
                          changed.contains(valueName) ? RegWrite::Always : RegWrite::WhereMissing});
    };
    for (const Setting& s : kSettings) add(kSettingsKey, s.name);
    for (const ColourEntry& entry : ColourSet()) add(kColorsKey, entry.storedName);
    const auto store = Registry::WriteValues(RegRoot::CurrentUser, writes);
    if (!store) return false;

    // Every value as the store now holds it: the ones written, and the others as this or
    // another program last stored them, which the shared state takes.
    for (const Setting& s : kSettings) {
        const QString text = ReadSeen(m, *store, kSettingsKey, s.name);
        if (changed.contains(QString::fromLatin1(s.name))) continue;
        m.*s.mirror = s.rule(text);
        if (s.mirror == &SharedState::WheelLinesSetting) DeriveWheelStep(m);
    }
    for (const ColourEntry& entry : ColourSet()) {
        const QString text = ReadSeen(m, *store, kColorsKey, entry.storedName);
        if (changed.contains(QString::fromLatin1(entry.storedName))) continue;
        const int32_t colour = StoredColour(m, entry, text);
        if (colour == m.*entry.variable) continue;
        m.*entry.variable = colour;
        *coloursTaken = true;
    }
    return true;
}

bool TakeSettingsStoredMeanwhile(SharedState& m) {
    // A store that cannot be read now tells nothing of what was stored meanwhile: the values
    // in use stay.
    const auto store = Registry::Read(RegRoot::CurrentUser);
    if (!store) return false;
    bool changed = false;
    for (const Setting& s : kSettings) {
        const QString text = ReadSeen(m, *store, kSettingsKey, s.name, &changed);
        if (!changed) continue;
        m.*s.mirror = s.rule(text);
        if (s.mirror == &SharedState::WheelLinesSetting) DeriveWheelStep(m);
    }
    bool colours = false;
    for (const ColourEntry& entry : ColourSet()) {
        const QString text = ReadSeen(m, *store, kColorsKey, entry.storedName, &changed);
        if (!changed) continue;
        SetColour(m, entry, text);
        colours = true;
    }
    return colours;
}

}  // namespace zs
