// Makes opcode.txt, the fixed-record opcode table, from the installed Csound and its manual.
//
// Usage: make_opcode_table [--out FILE] [--manual DIR]
//
// Each opcode that `csound -z1` lists becomes one 430-byte record (name 50, description 150,
// syntax 230 bytes, Windows-1252, blank-padded). Names are sorted by their bytes, so names with
// the same first character are consecutive and the groups ascend. A last record with an empty
// name carries the table's version text in its syntax field. With --manual, an opcode that has
// a page in the local Csound HTML manual takes its purpose line and first syntax line from it;
// otherwise the syntax line is built from the argument types Csound reports.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr int kNameWidth = 50;
constexpr int kDescriptionWidth = 150;
constexpr int kSyntaxWidth = 230;
constexpr int kRunTimeoutMs = 30000;

void Fail(const QString& message) {
    std::fprintf(stderr, "make_opcode_table: %s\n", qPrintable(message));
}

// Windows-1252 bytes of a text; characters outside the code page become "?".
QByteArray ToWindows1252(const QString& text) {
    static const char16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] != 0 && kHigh[i] == u) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(byte);
    }
    return out;
}

// A field of a record: the text's bytes, cut to the width or padded with blanks.
QByteArray Field(const QString& text, int width) {
    QByteArray bytes = ToWindows1252(text).left(width);
    return bytes + QByteArray(width - bytes.size(), ' ');
}

// Runs csound with the given arguments, stdin from the null device and a time limit; gives
// everything it printed on stdout and stderr.
bool RunCsound(const QStringList& arguments, QString* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral("csound"), arguments);
    if (!process.waitForStarted(kRunTimeoutMs)) {
        Fail(QStringLiteral("cannot start csound: %1").arg(process.errorString()));
        return false;
    }
    if (!process.waitForFinished(kRunTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        Fail(QStringLiteral("csound %1 did not finish in time").arg(arguments.join(' ')));
        return false;
    }
    *output = QString::fromLocal8Bit(process.readAll());
    return true;
}

// One argument type as Csound reports it: a letter followed by one "[]" per array dimension.
struct TypeToken {
    QChar letter;
    int dims = 0;
    bool operator==(const TypeToken&) const = default;
};

std::vector<TypeToken> ParseTypes(const QString& text) {
    std::vector<TypeToken> tokens;
    if (text == QLatin1String("(null)")) return tokens;
    for (int i = 0; i < text.size(); ++i) {
        TypeToken token{text[i], 0};
        while (i + 2 < text.size() && text[i + 1] == '[' && text[i + 2] == ']') {
            ++token.dims;
            i += 2;
        }
        tokens.push_back(token);
    }
    return tokens;
}

// One signature of an opcode (an opcode may have several).
struct Form {
    std::vector<TypeToken> outputs;
    std::vector<TypeToken> inputs;
};

struct Opcode {
    std::vector<Form> forms;
};

// Reads the opcode list of `csound -z1`: "name outputs inputs" per line, up to the
// "<n> opcodes" line. Colour escape sequences are removed first.
std::map<QByteArray, Opcode> ParseOpcodeList(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]")));
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    static const QRegularExpression kTypes(QStringLiteral(R"(^(\(null\)|[A-Za-z.*?\[\]]+)$)"));
    static const QRegularExpression kEnd(QStringLiteral(R"(^\s*\d+ opcodes\s*$)"));
    std::map<QByteArray, Opcode> opcodes;
    for (const QString& line : text.split('\n')) {
        if (kEnd.match(line).hasMatch()) break;
        const QStringList fields = line.simplified().split(' ', Qt::SkipEmptyParts);
        if (fields.size() != 3 || !kName.match(fields[0]).hasMatch() ||
            !kTypes.match(fields[1]).hasMatch() || !kTypes.match(fields[2]).hasMatch()) {
            continue;
        }
        opcodes[fields[0].toLatin1()].forms.push_back(
            Form{ParseTypes(fields[1]), ParseTypes(fields[2])});
    }
    return opcodes;
}

// Letters that stand for "any number of" outputs, with the rate prefix of their names.
QString VariadicOutputPrefix(QChar letter, bool* variadic) {
    *variadic = true;
    switch (letter.unicode()) {
        case 'm':
            return QStringLiteral("a");
        case 'z':
            return QStringLiteral("k");
        case 'I':
            return QStringLiteral("i");
        case 'X':
            return QStringLiteral("x");
        case 'F':
            return QStringLiteral("f");
        case 'N':
        case '*':
            return QString();
        default:
            *variadic = false;
            return QString(letter);
    }
}

QString BaseName(const QString& prefix, const QString& noun) {
    if (prefix == QLatin1String("f") || prefix == QLatin1String("w")) return prefix + "sig";
    if (prefix == QLatin1String(".") || prefix == QLatin1String("?")) return noun;
    return prefix + noun;
}

QString RenderOutputs(const std::vector<TypeToken>& tokens) {
    // A run of one variadic letter ("IIII…") is one "any number of outputs" entry.
    struct Entry {
        QString prefix;
        int dims;
        bool variadic;
    };
    std::vector<Entry> entries;
    for (const TypeToken& token : tokens) {
        bool variadic = false;
        const QString prefix = VariadicOutputPrefix(token.letter, &variadic);
        if (variadic && !entries.empty() && entries.back().variadic &&
            entries.back().prefix == prefix) {
            continue;
        }
        entries.push_back({prefix, token.dims, variadic});
    }
    const bool numbered = entries.size() > 1 || (entries.size() == 1 && entries[0].variadic);
    QStringList parts;
    for (size_t i = 0; i < entries.size(); ++i) {
        QString name = BaseName(entries[i].prefix, QStringLiteral("res"));
        if (numbered) name += QString::number(i + 1);
        name += QString("[]").repeated(entries[i].dims);
        if (entries[i].variadic) name += QStringLiteral(", ...");
        parts << name;
    }
    return parts.join(QStringLiteral(", "));
}

struct InputKind {
    QString prefix;
    bool optional = false;
    bool variadic = false;
};

InputKind InputKindOf(QChar letter) {
    switch (letter.unicode()) {
        case 'o':
        case 'p':
        case 'q':
        case 'v':
        case 'j':
        case 'h':
            return {QStringLiteral("i"), true, false};
        case 'O':
        case 'P':
        case 'V':
        case 'J':
            return {QStringLiteral("k"), true, false};
        case 'm':
        case 'n':
            return {QStringLiteral("i"), false, true};
        case 'y':
            return {QStringLiteral("a"), false, true};
        case 'z':
            return {QStringLiteral("k"), false, true};
        case 'Z':
            return {QStringLiteral("x"), false, true};
        case 'W':
            return {QStringLiteral("S"), false, true};
        case 'M':
        case 'N':
        case '*':
            return {QString(), false, true};
        case 'T':
        case 'U':
            return {QStringLiteral("S"), false, false};
        case 'l':
            return {QStringLiteral("label"), false, false};
        default:
            return {QString(letter), false, false};
    }
}

QString RenderInputs(const std::vector<TypeToken>& tokens) {
    QString text;
    bool bracketOpen = false;
    const bool numbered =
        tokens.size() > 1 || (tokens.size() == 1 && InputKindOf(tokens[0].letter).variadic);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const InputKind kind = InputKindOf(tokens[i].letter);
        QString name = kind.prefix == QLatin1String("label")
                           ? kind.prefix
                           : BaseName(kind.prefix, QStringLiteral("arg"));
        if (numbered) name += QString::number(i + 1);
        name += QString("[]").repeated(tokens[i].dims);
        if (kind.variadic) name += QStringLiteral(", ...");
        if ((kind.optional || kind.variadic) && !bracketOpen) {
            text += text.isEmpty() ? QStringLiteral("[") : QStringLiteral("[, ");
            bracketOpen = true;
        } else if (!text.isEmpty()) {
            text += QStringLiteral(", ");
        }
        text += name;
    }
    if (bracketOpen) text += ']';
    return text;
}

QString RenderForm(const QString& name, const Form& form) {
    QString line = RenderOutputs(form.outputs);
    if (!line.isEmpty()) line += ' ';
    line += name;
    const QString inputs = RenderInputs(form.inputs);
    if (!inputs.isEmpty()) line += ' ' + inputs;
    return line;
}

bool IsRateLetter(const TypeToken& token) {
    return token.dims == 0 && (token.letter == 'a' || token.letter == 'k' || token.letter == 'i' ||
                               token.letter == 'x');
}

// Forms that differ only in the rates (a, k, i) of their scalar inputs are shown once, with
// "x" where audio and control both occur and "k" where control and init-time values do.
std::vector<Form> MergeForms(const std::vector<Form>& forms) {
    struct Group {
        Form form;
        std::vector<std::set<QChar>> rates;
        bool arrays = false;
        size_t order = 0;
    };
    std::vector<Group> groups;
    for (const Form& form : forms) {
        auto matches = [&](const Group& g) {
            if (g.form.outputs != form.outputs || g.form.inputs.size() != form.inputs.size())
                return false;
            for (size_t i = 0; i < form.inputs.size(); ++i) {
                const bool a = IsRateLetter(g.form.inputs[i]), b = IsRateLetter(form.inputs[i]);
                if (a != b || (!a && !(g.form.inputs[i] == form.inputs[i]))) return false;
            }
            return true;
        };
        auto it = std::find_if(groups.begin(), groups.end(), matches);
        if (it == groups.end()) {
            Group g;
            g.form = form;
            g.rates.resize(form.inputs.size());
            g.order = groups.size();
            auto hasArray = [](const std::vector<TypeToken>& v) {
                return std::any_of(v.begin(), v.end(), [](const TypeToken& t) { return t.dims; });
            };
            g.arrays = hasArray(form.outputs) || hasArray(form.inputs);
            groups.push_back(g);
            it = groups.end() - 1;
        }
        for (size_t i = 0; i < form.inputs.size(); ++i) {
            if (IsRateLetter(form.inputs[i])) it->rates[i].insert(form.inputs[i].letter);
        }
    }
    // Plain forms before forms with arrays; otherwise in the order Csound lists them.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return !a.arrays && b.arrays; });
    std::vector<Form> merged;
    for (Group& g : groups) {
        for (size_t i = 0; i < g.rates.size(); ++i) {
            const std::set<QChar>& r = g.rates[i];
            if (r.size() <= 1) continue;
            g.form.inputs[i].letter = (r.count('a') || r.count('x')) ? QChar('x') : QChar('k');
        }
        merged.push_back(g.form);
    }
    return merged;
}

// The syntax field built from the argument types: the forms joined with " | " while they fit.
QString GeneratedSyntax(const QString& name, const Opcode& opcode) {
    QStringList lines;
    int length = 0;
    for (const Form& form : MergeForms(opcode.forms)) {
        const QString line = RenderForm(name, form);
        if (lines.contains(line)) continue;
        const int added = line.size() + (lines.isEmpty() ? 0 : 3);
        if (!lines.isEmpty() && length + added > kSyntaxWidth) break;
        lines << line;
        length += added;
    }
    return lines.join(QStringLiteral(" | "));
}

// Text of an HTML fragment: tags removed, entities decoded, white space collapsed.
QString PlainText(QString html) {
    static const QRegularExpression kTag(QStringLiteral("<[^>]*>"));
    html.remove(kTag);
    static const QRegularExpression kEntity(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-z]+);"));
    QString text;
    int last = 0;
    auto it = kEntity.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        text += html.mid(last, m.capturedStart() - last);
        const QString e = m.captured(1);
        QString decoded = m.captured(0);
        if (e.startsWith(QLatin1String("#x")) || e.startsWith(QLatin1String("#X"))) {
            decoded = QString(QChar(e.mid(2).toUInt(nullptr, 16)));
        } else if (e.startsWith('#')) {
            decoded = QString(QChar(e.mid(1).toUInt()));
        } else if (e == QLatin1String("lt")) {
            decoded = QStringLiteral("<");
        } else if (e == QLatin1String("gt")) {
            decoded = QStringLiteral(">");
        } else if (e == QLatin1String("amp")) {
            decoded = QStringLiteral("&");
        } else if (e == QLatin1String("quot")) {
            decoded = QStringLiteral("\"");
        } else if (e == QLatin1String("apos")) {
            decoded = QStringLiteral("'");
        } else if (e == QLatin1String("nbsp")) {
            decoded = QStringLiteral(" ");
        }
        text += decoded;
        last = m.capturedEnd();
    }
    text += html.mid(last);
    text.replace(QChar(0xA0), ' ');
    return text.simplified();
}

// Purpose line and first syntax line of an opcode's page in the manual, when the page is the
// opcode's own (its title is exactly the name).
bool ReadManualPage(const QString& folder, const QString& name, QString* purpose, QString* syntax) {
    for (const QString& file : {name + ".html", "op" + name + ".html"}) {
        QFile page(QDir(folder).filePath(file));
        if (!page.open(QIODevice::ReadOnly)) continue;
        const QString html = QString::fromUtf8(page.readAll());
        static const QRegularExpression kTitle(
            QStringLiteral(R"(<span class="refentrytitle">(.*?)</span>)"),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch title = kTitle.match(html);
        if (!title.hasMatch() || PlainText(title.captured(1)) != name) continue;

        static const QRegularExpression kPurpose(
            QStringLiteral(R"(class="refnamediv">.*?<p>(.*?)</p>)"),
            QRegularExpression::DotMatchesEverythingOption);
        QString text = PlainText(kPurpose.match(html).captured(1));
        const int dash = text.indexOf(QChar(0x2014));
        if (dash >= 0) text = text.mid(dash + 1).trimmed();
        *purpose = text;

        static const QRegularExpression kSynopsis(
            QStringLiteral(R"(<pre class="synopsis">(.*?)</pre>)"),
            QRegularExpression::DotMatchesEverythingOption);
        // A backslash at a line end continues the statement on the next line.
        *syntax = PlainText(kSynopsis.match(html).captured(1)).replace(" \\ ", " ");
        return true;
    }
    return false;
}

QString CsoundVersion() {
    QString output;
    if (!RunCsound({QStringLiteral("--version")}, &output)) return QString();
    static const QRegularExpression kVersion(QStringLiteral(R"(Csound version (\S+))"));
    return kVersion.match(output).captured(1);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString outPath = QStringLiteral("data/opcode.txt");
    QString manual;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            outPath = args[++i];
        } else if (args[i] == QLatin1String("--manual") && i + 1 < args.size()) {
            manual = args[++i];
        } else {
            Fail(QStringLiteral("usage: make_opcode_table [--out FILE] [--manual DIR]"));
            return 2;
        }
    }
    if (!manual.isEmpty() && !QFileInfo(manual).isDir()) {
        Fail(QStringLiteral("no manual folder %1").arg(manual));
        return 1;
    }

    QString listing;
    if (!RunCsound({QStringLiteral("-z1")}, &listing)) return 1;
    const std::map<QByteArray, Opcode> opcodes = ParseOpcodeList(listing);
    if (opcodes.empty()) {
        Fail(QStringLiteral("csound -z1 listed no opcodes"));
        return 1;
    }

    QByteArray table;
    int written = 0;
    int fromManual = 0;
    for (const auto& [key, opcode] : opcodes) {
        if (key.size() > kNameWidth) continue;  // a cut name would never be found
        const QString name = QString::fromLatin1(key);
        QString purpose;
        QString syntax;
        if (!manual.isEmpty() && ReadManualPage(manual, name, &purpose, &syntax)) ++fromManual;
        if (syntax.isEmpty()) syntax = GeneratedSyntax(name, opcode);
        table += Field(name, kNameWidth) + Field(purpose, kDescriptionWidth) +
                 Field(syntax, kSyntaxWidth);
        ++written;
    }

    const QString version = CsoundVersion();
    QString versionText =
        QStringLiteral("Csound %1 (%2 opcodes%3)")
            .arg(version.isEmpty() ? QStringLiteral("6") : version)
            .arg(written)
            .arg(manual.isEmpty() ? QString() : QStringLiteral(", with the Csound manual"));
    table += Field(QString(), kNameWidth) + Field(QString(), kDescriptionWidth) +
             Field(versionText, kSyntaxWidth);

    const QFileInfo outInfo(outPath);
    QDir().mkpath(outInfo.absolutePath());
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(table) != table.size() || !out.commit()) {
        Fail(QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString()));
        return 1;
    }
    std::fprintf(stderr, "make_opcode_table: %d opcodes (%d from the manual) written to %s\n",
                 written, fromManual, qPrintable(outPath));
    return 0;
}
