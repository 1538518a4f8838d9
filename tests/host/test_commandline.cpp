// How a Windows program reads its command line, as the runner service, the cmd
// stand-in and the service control manager's start all read it.

#include "host/CommandLine.h"

#include <QtTest>

namespace {

// Copies each word in order into a QStringList, so QCOMPARE can print both lists when a row fails;
// an empty vector gives an empty list.
QStringList toQt(const std::vector<std::string>& words)
{
    QStringList list;
    for (const std::string& word : words)
        list.append(QString::fromStdString(word));
    return list;
}

// The reverse of toQt, so a row's QStringList can be passed to join, which takes std::string
// words.
std::vector<std::string> toStd(const QStringList& words)
{
    std::vector<std::string> list;
    for (const QString& word : words)
        list.push_back(word.toStdString());
    return list;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a raw command line with the arguments split must return. Only blanks and tabs
    // separate words; a line feed stays inside its word; a quote opens or closes a quoted run
    // without ending the word.
    void split_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("blanks separate") << "a b  c" << QStringList{"a", "b", "c"};
        QTest::newRow("tabs separate") << "a\tb" << QStringList{"a", "b"};
        QTest::newRow("leading and trailing blanks") << "  a \t" << QStringList{"a"};
        QTest::newRow("line feed is no blank") << "a\nb c" << QStringList{"a\nb", "c"};
        QTest::newRow("empty line") << "" << QStringList();
        QTest::newRow("quoted blanks")
            << "\"C:/Program Files/x.exe\" --run" << QStringList{"C:/Program Files/x.exe", "--run"};
        // The text is a"b c"d: the quote opens in mid-word, the blank inside it is kept, and the
        // closing quote does not end the word, giving the single argument ab cd.
        QTest::newRow("quotes inside a word") << "a\"b c\"d" << QStringList{"ab cd"};
        QTest::newRow("quoted empty text") << "a \"\" b" << QStringList{"a", "", "b"};
        // The text "a""b" c: a doubled quote inside a quoted run gives one literal quote and the
        // run goes on.
        QTest::newRow("\"\" inside quotes") << "\"a\"\"b\" c" << QStringList{"a\"b", "c"};
        QTest::newRow("\"\" outside quotes") << "a\"\"b" << QStringList{"ab"};
        // Backslashes count only before a quote. One backslash escapes the quote. Two become one
        // and the quote still opens a run: a\\"b c" gives a\b c. Three become one backslash plus a
        // literal quote.
        QTest::newRow("backslash before a quote") << "a\\\"b" << QStringList{"a\"b"};
        QTest::newRow("two backslashes before a quote") << "a\\\\\"b c\"" << QStringList{"a\\b c"};
        QTest::newRow("three backslashes before a quote") << "a\\\\\\\"b" << QStringList{"a\\\"b"};
        // No quote follows these backslashes, so every one is copied as it stands, and the doubled
        // pair stays doubled.
        QTest::newRow("backslashes elsewhere") << "C:\\dir\\\\file.exe" << QStringList{"C:\\dir\\\\file.exe"};
        // The text "C:\dir\\" x: the two backslashes before the closing quote halve to one, and
        // the quote still closes the run, giving C:\dir\.
        QTest::newRow("backslash before the closing quote")
            << "\"C:\\dir\\\\\" x" << QStringList{"C:\\dir\\", "x"};
        // An unclosed quote runs to the end of the line, and the word is still returned.
        QTest::newRow("quote left open") << "a \"b c" << QStringList{"a", "b c"};
        QTest::newRow("single quotes are ordinary") << "'a b'" << QStringList{"'a", "b'"};
    }

    void split()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, arguments);
        QCOMPARE(toQt(host::CommandLine::split(line.toStdString())), arguments);
    }

    // Each row is an argument list that join must quote or escape so that split gives back the
    // same words: blanks, tabs, an empty word, inner quotes and trailing backslashes.
    void joinedArgumentsSplitBack_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << QStringList{"netsh", "interface", "show"};
        QTest::newRow("blanks and tabs") << QStringList{"name=Ethernet 2", "a\tb"};
        QTest::newRow("empty") << QStringList{"", "x"};
        QTest::newRow("quotes") << QStringList{"say \"hi\"", "a\"b"};
        QTest::newRow("backslashes before quotes and at the end")
            << QStringList{"a\\\"b", "C:\\dir\\", "\\\\"};
    }

    void joinedArgumentsSplitBack()
    {
        QFETCH(QStringList, arguments);
        // Joins the words and splits the result again; the round trip must give the list back
        // unchanged.
        QCOMPARE(toQt(host::CommandLine::split(host::CommandLine::join(toStd(arguments)))), arguments);
    }

    // Each row is one word as written on a command line, paired with the argument a program
    // receives from it. Unlike split, a tab outside quotes and a lone unpaired quote are kept as
    // written, and a line feed survives between two quoted parts.
    void receivedArgument_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("received");
        QTest::newRow("plain") << "--config"
                               << "--config";
        QTest::newRow("quoted path") << "\"C:/Program Files/x.conf\""
                                     << "C:/Program Files/x.conf";
        QTest::newRow("escaped quotes") << "--name=\\\"x\\\""
                                        << "--name=\"x\"";
        QTest::newRow("\"\" inside quotes") << "\"a\"\"b\""
                                            << "a\"b";
        QTest::newRow("quoted empty text") << "\"\""
                                           << "";
        QTest::newRow("tab outside quotes, as written") << "a\tb"
                                                        << "a\tb";
        QTest::newRow("open quote, as written") << "a\"b"
                                                << "a\"b";
        QTest::newRow("line feed") << "\"x\"\n\"y\""
                                   << "x\ny";
    }

    void receivedArgument()
    {
        QFETCH(QString, word);
        QFETCH(QString, received);
        QCOMPARE(QString::fromStdString(host::CommandLine::receivedArgument(word.toStdString())), received);
    }

    // Every double quote is removed, even one inside the path, while backslashes are left alone:
    // C:\"dir"\x.exe becomes C:\dir\x.exe.
    void programPathDropsEveryQuote()
    {
        QCOMPARE(host::CommandLine::programPath("\"C:/a b/x.exe\""), std::string("C:/a b/x.exe"));
        QCOMPARE(host::CommandLine::programPath("C:\\\"dir\"\\x.exe"), std::string("C:\\dir\\x.exe"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
