// SPDX-License-Identifier: GPL-3.0-or-later
// Every relative link of the documents (README.md, HACKING.md, docs/*.md) reaches a file, and an
// anchor a heading of its document, as a Markdown viewer names the headings. The checker is tried
// first on documents of its own, so that a check that finds nothing is known to be able to.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Extracts the inline links of Markdown documents and tests each target against the file system
// and the headings it names. BrokenLinks drives the work: it takes the text outside code from
// ProseLines, resolves each target from the document's own folder, and asks Anchors for the
// headings of the file reached. Both helpers read through ReadLines, and nothing but the compiled
// patterns is kept between calls. The parameterised cases run this on a small temporary tree, and
// the last two tests on the source tree at KORVANE_SOURCE_DIR.
QStringList ReadLines(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty list, so it has no anchors and a link to a heading in it
    // counts as broken.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A carriage return stays at the end of its line; the heading pattern's closing \s* takes it
    // off.
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

// The lines outside fenced code, with inline code spans taken out.
QStringList ProseLines(const QString& path) {
    static const QRegularExpression code(QStringLiteral("`[^`]*`"));
    QStringList prose;
    bool fenced = false;
    // Taken by value, because remove below edits the string in place.
    for (QString line : ReadLines(path)) {
        // Trimming admits an indented fence, and the prefix test one with a language after it. The
        // fence line itself is never prose.
        if (line.trimmed().startsWith(QStringLiteral("```"))) {
            fenced = !fenced;
            continue;
        }
        if (!fenced)
            prose << line.remove(code);
    }
    return prose;
}

// A heading's anchor as GitHub names it: lower case, punctuation dropped, spaces as hyphens,
// a repeated one numbered.
QSet<QString> Anchors(const QString& path) {
    // The lazy capture leaves closing hashes out: "## Title ##" gives "Title".
    static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+(.*?)\\s*#*\\s*$"));
    // Hyphens and spaces survive, so "korvane-table: --sweep" loses its colon and becomes
    // "korvane-table---sweep": one hyphen from the space, two of its own.
    static const QRegularExpression dropped(QStringLiteral("[^\\p{L}\\p{M}\\p{N}\\p{Pc}\\- ]"));
    QSet<QString> anchors;
    QHash<QString, int> seen;
    bool fenced = false;
    for (const QString& line : ReadLines(path)) {
        if (line.trimmed().startsWith(QStringLiteral("```"))) {
            fenced = !fenced;
            continue;
        }
        const QRegularExpressionMatch match = heading.match(line);
        // A line starting with # inside a fence, such as a shell comment, is no heading.
        if (fenced || !match.hasMatch())
            continue;
        QString anchor = match.captured(1).toLower().remove(dropped).replace(u' ', u'-');
        // A new key starts at 0, so two headings "Итоги" give "итоги" and "итоги-1".
        const int count = seen[anchor]++;
        anchors << (count == 0 ? anchor : anchor + u'-' + QString::number(count));
    }
    return anchors;
}

// The links of a document that reach nothing, each as "document: target".
QStringList BrokenLinks(const QString& root, const QString& document) {
    // Matches from the closing bracket on, so pictures are checked like links. Angle brackets and
    // a quoted title stay outside the capture.
    static const QRegularExpression link(
        QStringLiteral("\\]\\(\\s*<?([^)\\s>]*)>?(?:\\s+\"[^\"]*\")?\\s*\\)"));
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString path = QDir(root).filePath(document);
    const QDir folder = QFileInfo(path).dir();
    QStringList broken;
    // Reported as an entry of its own; otherwise a missing document would yield no lines and pass.
    if (!QFileInfo(path).isFile())
        return {document + QStringLiteral(": no such document")};
    for (const QString& line : ProseLines(path)) {
        for (const QRegularExpressionMatch& match : link.globalMatch(line)) {
            const QString target = match.captured(1);
            if (target.isEmpty() || scheme.match(target).hasMatch())
                continue;
            // Split before percent-decoding, so an encoded # remains part of the file name.
            // Without a # the index is -1, and left(-1) returns the whole target.
            const qsizetype hash = target.indexOf(u'#');
            const QString file = QUrl::fromPercentEncoding(target.left(hash).toUtf8());
            const QString anchor =
                hash < 0 ? QString() : QUrl::fromPercentEncoding(target.mid(hash + 1).toUtf8());
            // A target that is only an anchor, such as "#сам", refers to the document itself.
            const QString reached = file.isEmpty() ? path : folder.filePath(file);
            const QFileInfo info(reached);
            // An absolute path is broken even if it exists on this machine. An anchor needs a
            // regular file, so one on a folder is broken too; it is compared in lower case.
            if (!info.exists() || QDir::isAbsolutePath(file))
                broken << document + QStringLiteral(": ") + target;
            else if (!anchor.isEmpty() &&
                     (!info.isFile() || !Anchors(reached).contains(anchor.toLower())))
                broken << document + QStringLiteral(": ") + target;
        }
    }
    return broken;
}

void Write(const QString& path, const QString& text) {
    // Opening for writing creates the file but not its folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE needs a function returning void, and a failure leaves only Write, not the test
    // that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

struct LinkCase {
    // Becomes the suffix of the test's name, so it must be unique and made of characters
    // GoogleTest accepts there.
    const char* name;
    const char* text; // of docs/a.md, beside docs/b.md, docs/p.png and README.md
    bool broken;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
void PrintTo(const LinkCase& linkCase, std::ostream* out) {
    *out << linkCase.name;
}

class LinkCheck : public testing::TestWithParam<LinkCase> {};

// Compares only whether something is broken, not which link; the list is printed on failure.
TEST_P(LinkCheck, FindsWhatIsBrokenAndOnlyThat) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Write(dir.filePath(QStringLiteral("README.md")), QStringLiteral("# Korvane\n"));
    Write(dir.filePath(QStringLiteral("docs/b.md")),
          QStringLiteral("# Руководство\n## Окно «Ход методов»\n## korvane-table: --sweep\n"
                         "## Итоги\n## Итоги\n"));
    Write(dir.filePath(QStringLiteral("docs/p.png")), QStringLiteral("png"));
    Write(dir.filePath(QStringLiteral("docs/a.md")),
          QStringLiteral("# Сам\n\n") + QString::fromUtf8(GetParam().text) + u'\n');
    const QStringList broken = BrokenLinks(dir.path(), QStringLiteral("docs/a.md"));
    EXPECT_EQ(!broken.isEmpty(), GetParam().broken) << broken.join(u'\n').toStdString();
}

// Targets resolve from docs/, so "docs/p.png" means docs/docs/p.png and is missing. Two equal
// headings reach only "итоги-1", which makes "итоги-2" broken. The case with two links on a line
// has a good one first, so stopping at the first match would fail it.
INSTANTIATE_TEST_SUITE_P(
    Documents, LinkCheck,
    testing::Values(LinkCase{"aFileBeside", "see [b](b.md)", false},
                    LinkCase{"aMissingFile", "see [c](c.md)", true},
                    LinkCase{"aPicture", "![p](p.png)", false},
                    LinkCase{"aMissingPicture", "![p](docs/p.png)", true},
                    LinkCase{"upToTheRoot", "[r](../README.md)", false},
                    LinkCase{"aFolder", "[d](../docs)", false},
                    LinkCase{"anAnchorWithGuillemets", "[w](b.md#окно-ход-методов)", false},
                    LinkCase{"anAnchorWithPunctuation", "[w](b.md#korvane-table---sweep)", false},
                    LinkCase{"aRepeatedHeading", "[w](b.md#итоги-1)", false},
                    LinkCase{"aHeadingRepeatedTooFew", "[w](b.md#итоги-2)", true},
                    LinkCase{"aMissingAnchor", "[w](b.md#шаги)", true},
                    LinkCase{"anAnchorOfItsOwn", "[w](#сам)", false},
                    LinkCase{"aMissingAnchorOfItsOwn", "[w](#чужой)", true},
                    LinkCase{"aPercentEncodedAnchor", "[w](b.md#%D0%B8%D1%82%D0%BE%D0%B3%D0%B8)",
                             false},
                    LinkCase{"aTitle", "[b](b.md \"the guide\")", false},
                    LinkCase{"theSecondLinkOfALine", "[b](b.md), [c](c.md)", true},
                    LinkCase{"anAddressIsNotChecked", "[h](https://korvane.org/x.md)", false},
                    LinkCase{"anAbsolutePath", "[h](/usr/share/doc/korvane/README.md)", true},
                    LinkCase{"codeIsNoLink", "`[c](c.md)` and\n```\n[c](c.md)\n```", false}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST(DocumentLinks, EveryLinkOfTheDocumentsReachesItsFile) {
    const QString root = QStringLiteral(KORVANE_SOURCE_DIR);
    QStringList documents{QStringLiteral("README.md"), QStringLiteral("HACKING.md")};
    for (const QString& name : QDir(root + QStringLiteral("/docs"))
                                   .entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
        documents << QStringLiteral("docs/") + name;
    // The two fixed names alone make 2, so a larger count proves that docs/ was found and listed.
    EXPECT_GT(documents.size(), 2) << "no document under docs/";
    QStringList broken;
    for (const QString& document : documents)
        broken << BrokenLinks(root, document);
    EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
}

TEST(DocumentLinks, TheGuideShowsItsPictures) {
    // F1 opens the guide: it must be there and show the study window.
    const QString guide = QStringLiteral(KORVANE_SOURCE_DIR "/docs/guide.md");
    ASSERT_TRUE(QFileInfo(guide).isFile());
    // The text must match exactly, so a title or "./" in the link would fail here. That the
    // picture exists is checked by the test above, which covers docs/guide.md.
    EXPECT_TRUE(ReadLines(guide).join(u'\n').contains(QStringLiteral("](study.png)")));
}

} // namespace
