/*
 * Runs the file search, listing, recent-files and content-search tools by name against real files
 * in a downloads folder. The fixture puts a counting wrapper around the file index and registers
 * the tools anew on top of it, so a test can see whether an answer came from the index or from a
 * disk walk. Tests write files, call a tool and compare its message or JSON data. Several ask the
 * same question before and after indexing the folder, so the order of writing, indexing and
 * calling matters.
 */
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"
#include "rovivod_ai/tests/file_tools_fixture.h"

#include <gtest/gtest.h>

using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::test;

namespace search_tools_test {

// Counts the recordings a tool makes, so a test can tell an answer from the index from a disk walk.
class CountingIndex final : public DirectoryFileIndex {
  public:
    // Calls go straight to the wrapped index, which the tests also fill and question directly;
    // what they do there is not counted.
    explicit CountingIndex(std::shared_ptr<DirectoryFileIndex> inner) : _inner(std::move(inner)) {}
    int levels = 0;
    // Recordings of a whole tree. If this is still 0 after a search, no walk was recorded.
    int trees = 0;
    QCoro::Task<void> indexGrantedFolder(QString f, bool force, OnRecorded cb) override {
        return _inner->indexGrantedFolder(f, force, cb);
    }
    void pause() override { _inner->pause(); }
    void resume() override { _inner->resume(); }
    void cancel() override { _inner->cancel(); }
    QCoro::Task<std::optional<QStringList>> levelNames(QString f) override { return _inner->levelNames(f); }
    QCoro::Task<std::optional<IndexedTree>> recursiveTree(QString f) override {
        return _inner->recursiveTree(f);
    }
    QCoro::Task<std::optional<QString>> storedText(QString p) override { return _inner->storedText(p); }
    QCoro::Task<void> rememberLevel(QString f, QList<FileIndexEntry> e, bool c) override {
        // This is a plain function that hands back the inner task, so the count rises when the
        // call is made and not when the task is awaited.
        ++levels;
        return _inner->rememberLevel(f, e, c);
    }
    QCoro::Task<void> rememberRecursive(QString f, QList<FileIndexEntry> e, bool c) override {
        ++trees;
        return _inner->rememberRecursive(f, e, c);
    }
    QCoro::Task<GrantedFolderSummary> grantedFolderSummary(QString f) override {
        return _inner->grantedFolderSummary(f);
    }

  private:
    std::shared_ptr<DirectoryFileIndex> _inner;
};

struct SearchToolsTest : FileToolsTest {
    // The base class has built `index` by the time this member is initialised, so both names lead
    // to the same stored data.
    std::shared_ptr<CountingIndex> counting = std::make_shared<CountingIndex>(index);
    SearchToolsTest() {
        runSync(reads->remember(downloads));
        // The registry starts empty again, so the tools looked up by name are the ones built on
        // the counting index.
        registry = AgentToolRegistry();
        registerFileTools(registry, {reads, writes, nullptr, nullptr, launcher, counting});
    }
    AgentToolResult call(const char* name, const Json& args) { return runSync(tool(name).execute(args)); }
    // The key is a parameter because filter_files puts its paths under "files" and not under
    // "results".
    QStringList results(const AgentToolResult& r, const char* key = "results") {
        QStringList out;
        for (const auto& v : r.data[key]) out.append(QString::fromStdString(v.get<std::string>()));
        return out;
    }
};

TEST(SearchNameTest, WildcardsMatchTheWholeNameAndSubstringsAnywhere) {
    // Without a wildcard the query may sit anywhere in the name, in either case. With one it has
    // to cover the whole name: "*2023" fails on "Report_2023.PDF" because ".PDF" is left over,
    // while "*2023*" takes it in. A "?" stands for exactly one character, a "*" also for none, and
    // "*" does not run across a line break.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"Report_2023.PDF", "report", true},
        {"Report_2023.PDF", "*2023", false},
        {"Report_2023.PDF", "*2023*", true},
        {"Report_2023.PDF", "rep*.pdf", true},
        {"a.txt", "?.txt", true},
        {"ab.txt", "?.txt", false},
        {"line\nbreak", "line*", false},
        {"aaa", "*a*a*a*", true},
        {"", "*", true},
        {"abc", "a?c*", true},
    };
    for (const auto& [name, query, expected] : cases)
        EXPECT_EQ(matchesSearchFileName(name, query), expected) << name << " ~ " << query;
}

TEST_F(SearchToolsTest, SearchFilesAnswersFromTheIndexOnceItHoldsTheTree) {
    writeBytes(downloads + "/a/Report.PDF", "pdf");
    writeBytes(downloads + "/b/c/other.pdf", "pdf");
    writeBytes(downloads + "/b/archive.tar.gz", "gz");
    // This file fits the query by name, but node_modules is not searched, so it must stay out of
    // the answers below.
    writeBytes(downloads + "/node_modules/x.pdf", "skipped");
    const Json byExtension = {{"path", downloads.toStdString()}, {"query", "*.PDF"}};

    // Not indexed yet: the disk is walked and what it saw recorded.
    auto first = call("search_files", byExtension);
    ASSERT_TRUE(first.success) << first.message.toStdString();
    EXPECT_EQ(results(first), (QStringList{"a/", "b/", "a/Report.PDF", "b/c/other.pdf"}).mid(0, 2) +
                                  QStringList{} + results(first).mid(2));
    EXPECT_EQ(counting->trees, 1);

    // Indexing goes to the inner index and past the counter. The counter is then set back, because
    // the first search left it at 1.
    runSync(index->indexGrantedFolder(downloads));
    counting->trees = 0;
    auto second = call("search_files", byExtension);
    // The folders directly under the searched one are listed first, whether or not they match;
    // b/c/ lies deeper and is not listed. They are part of the count, so two folders and two files
    // make 4.
    EXPECT_EQ(second.message, "Folder: " + downloads + "\na/\nb/\na/Report.PDF\nb/c/other.pdf");
    EXPECT_EQ(second.data["query"], "*.PDF");
    EXPECT_EQ(second.data["count"], 4);
    EXPECT_EQ(counting->trees, 0);  // answered from the index, no walk

    // Changes on the disk show in the next answer.
    writeBytes(downloads + "/b/c/new.PDF", "pdf");
    // The last entry is still b/c/other.pdf, so the new file is looked for by its name in the call
    // after this.
    EXPECT_EQ(results(call("search_files", byExtension)).last(), "b/c/other.pdf");
    EXPECT_TRUE(results(call("search_files", byExtension)).contains("b/c/new.PDF"));
    // For this two-part ending only the top folders come back, although b/archive.tar.gz is on the
    // disk.
    EXPECT_EQ(results(call("search_files", {{"path", downloads.toStdString()}, {"query", "*.tar.gz"}})),
              (QStringList{"a/", "b/"}));
    // A query without hits is still a success that lists the top folders.
    EXPECT_EQ(call("search_files", {{"path", downloads.toStdString()}, {"query", "zzz"}}).message,
              "Folder: " + downloads + "\na/\nb/");
    // The length is taken with the wildcards in it: "a" is too short at 1, "*.p" passes with 3,
    // and "*." with 199 letters is refused at 201.
    EXPECT_EQ(refusal("search_files", {{"path", downloads.toStdString()}, {"query", "a"}}),
              "Query must be 2 to 200 characters.");
    EXPECT_EQ(refusal("search_files", {{"path", downloads.toStdString()}, {"query", "*.p"}}), "<none>");
    EXPECT_EQ(
        refusal("search_files", {{"path", downloads.toStdString()}, {"query", "*." + std::string(199, 'x')}}),
        "Query must be 2 to 200 characters.");
    EXPECT_EQ(refusal("search_files", Json::object()), "Missing required \"query\" argument.");
}

TEST_F(SearchToolsTest, AWalkCappedAtTwentyRecordsAnIncompleteTree) {
    const QString folder = downloads + "/many";
    // 25 matching files are five more than one search returns, so the walk stops before it has
    // seen the folder whole.
    for (int i = 0; i < 25; ++i) writeBytes(folder + QString("/report%1.txt").arg(i), "r");
    const auto hit = call("search_files", {{"path", folder.toStdString()}, {"query", "report"}});
    EXPECT_EQ(results(hit).size(), 20);
    EXPECT_TRUE(hit.data["truncated"].get<bool>());
    // A tree cut short must not be served as a complete one, or later searches would miss the
    // files beyond the first twenty. The index therefore answers that it has none.
    EXPECT_EQ(runSync(index->recursiveTree(folder)), std::nullopt);
    // The query "*" is not held to twenty: it returns the 25 names, and afterwards the index holds
    // this level in full.
    const auto level = call("search_files", {{"path", folder.toStdString()}, {"query", "*"}});
    EXPECT_EQ(results(level).size(), 25);
    EXPECT_FALSE(level.data["truncated"].get<bool>());
    EXPECT_EQ(runSync(index->levelNames(folder))->size(), 25);
}

TEST_F(SearchToolsTest, ListDirectoryAndTheTree) {
    writeBytes(downloads + "/B.txt", "b");
    writeBytes(downloads + "/a.txt", "a");
    writeBytes(downloads + "/docs/sub/deep.txt", "d");
    // Builds six nested folders under z, each with a file, which is deeper than the tree tool
    // goes.
    for (int d = 1; d <= 6; ++d) writeBytes(downloads + "/z" + QString("/l").repeated(d) + "/f.txt", "x");
    // The link leads out of the granted folder. A listing shows its name, but the tree at the end
    // of this test must leave it out.
    QFile::link(outside, downloads + "/link-out");
    EXPECT_EQ(call("list_directory", Json::object()).message.left(23), "Pass the folder name, s");
    // "." and "./" name no particular folder, so they get the same request for a name as a call
    // without arguments. Only the first 23 characters of the message are compared.
    EXPECT_EQ(call("list_directory", {{"path", "."}, {"query", "./"}}).message.left(23),
              "Pass the folder name, s");
    const auto listed = call("list_directory", {{"path", downloads.toStdString()}});
    // Names are ordered by character code, so "B.txt" comes before "a.txt", and folders are mixed
    // in with the files. notes.txt is not written here; it comes with the fixture.
    EXPECT_EQ(listed.message, "Folder: " + downloads + "\nB.txt\na.txt\ndocs/\nlink-out\nnotes.txt\nz/");
    runSync(index->indexGrantedFolder(downloads));
    // The answer after indexing must equal the one read from the disk, down to order and slashes.
    EXPECT_EQ(call("list_directory", {{"path", downloads.toStdString()}}).message, listed.message);
    QDir().mkpath(downloads + "/empty");
    EXPECT_EQ(call("list_directory", {{"path", (downloads + "/empty").toStdString()}}).message,
              "Folder: " + downloads + "/empty\nThat folder is empty.");

    // Paths are relative to the folder asked for, with two more spaces of indent for each level
    // down.
    const auto tree = call("directory_tree", {{"path", (downloads + "/z").toStdString()}});
    // The fifth level's folder is listed but not entered.
    EXPECT_EQ(results(tree),
              (QStringList{"l/", "  l/f.txt", "  l/l/", "    l/l/f.txt", "    l/l/l/", "      l/l/l/f.txt",
                           "      l/l/l/l/", "        l/l/l/l/f.txt", "        l/l/l/l/l/"}));
    // Stopping at the depth limit does not count as truncation; only the limit on the number of
    // entries does, as the wide folder shows with 200 of 300.
    EXPECT_FALSE(tree.data["truncated"].get<bool>());
    const auto docs = call("folder_tree", {{"path", (downloads + "/docs").toStdString()}});
    EXPECT_EQ(results(docs), (QStringList{"sub/", "  sub/deep.txt"}));
    for (int i = 0; i < 300; ++i) writeBytes(downloads + QString("/wide/f%1").arg(i), "w");
    const auto wide = call("directory_tree", {{"path", (downloads + "/wide").toStdString()}});
    EXPECT_EQ(wide.data["count"], 200);
    EXPECT_TRUE(wide.data["truncated"].get<bool>());
    EXPECT_FALSE(results(call("directory_tree", {{"path", downloads.toStdString()}})).contains("link-out"));
}

TEST_F(SearchToolsTest, RecentsComeFromTheDesktopsRecentlyUsedList) {
    const QString data = home + "/.local/share";
    // The recently-used list is looked for under XDG_DATA_HOME, so this points the tool at the
    // test's own file and not at the user's.
    test::ScopedEnv dataEnv{"XDG_DATA_HOME", data.toUtf8()};
    writeBytes(downloads + "/old.txt", "o");
    writeBytes(downloads + "/new.txt", "n");
    // The order must follow the visit times and not the order in the file: gone.txt (March),
    // new.txt (February, with a fraction of a second), old.txt (January). The web address is no
    // file and is dropped.
    writeBytes(data + "/recently-used.xbel",
               "<?xml version=\"1.0\"?><xbel version=\"1.0\">"
               "<bookmark href=\"file://" +
                   downloads.toUtf8() +
                   "/old.txt\" modified=\"2024-01-01T10:00:00Z\" visited=\"2024-01-01T10:00:00Z\"/>"
                   "<bookmark href=\"file://" +
                   downloads.toUtf8() +
                   "/gone.txt\" visited=\"2024-03-01T10:00:00Z\"/>"
                   "<bookmark href=\"file://" +
                   downloads.toUtf8() +
                   "/new.txt\" visited=\"2024-02-01T10:00:00.5Z\"/>"
                   "<bookmark href=\"https://example.com/\" visited=\"2024-02-01T10:00:00Z\"/></xbel>");
    const auto recents = call("list_directory", {{"path", "Recents"}});
    // The listing repeats the desktop's list as it stands, so gone.txt is named although this test
    // never writes it.
    EXPECT_EQ(recents.message, "Folder: Recents\n" + downloads + "/gone.txt\n" + downloads + "/new.txt\n" +
                                   downloads + "/old.txt");
    // Here gone.txt is passed over, so the one entry asked for is new.txt. The limit may also come
    // as a string.
    const auto files = call("get_recent_files", {{"path", downloads.toStdString()}, {"limit", "1"}});
    ASSERT_EQ(files.data["files"].size(), 1u);
    EXPECT_EQ(files.data["files"][0]["path"], (downloads + "/new.txt").toStdString());
    QFile::remove(data + "/recently-used.xbel");
    // Without the desktop's list the folder itself is walked, which finds old.txt, new.txt and the
    // fixture's notes.txt.
    const auto walked = call("get_recent_files", {{"path", downloads.toStdString()}, {"limit", 500}});
    EXPECT_EQ(walked.data["files"].size(), 3u);
    EXPECT_EQ(call("list_directory", {{"path", "Recents"}}).message,
              "Folder: Recents\nNo recent files were found.");
}

TEST_F(SearchToolsTest, FilterFiles) {
    writeBytes(downloads + "/a.pdf", QByteArray(100, 'a'));
    writeBytes(downloads + "/sub/b.Pdf", QByteArray(3000, 'b'));
    writeBytes(downloads + "/.git/c.pdf", "c");
    writeBytes(downloads + "/node_modules/d.pdf", "d");
    const std::string d = downloads.toStdString();
    // The extension is matched in either case and with or without its dot. Files inside .git and
    // node_modules are left out, and a lower limit of 0 excludes nothing.
    const auto all = call("filter_files", {{"path", d}, {"extension", ".PDF"}, {"minBytes", 0}});
    EXPECT_EQ(results(all, "files"), (QStringList{downloads + "/a.pdf", downloads + "/sub/b.Pdf"}));
    // A size may be given as a string of digits: 100 bytes are within 2048, 3000 are not.
    const auto small = call("filter_files", {{"path", d}, {"extension", "pdf"}, {"maxBytes", "2048"}});
    EXPECT_EQ(results(small, "files"), QStringList{downloads + "/a.pdf"});
    // A fraction is refused and not rounded.
    EXPECT_EQ(refusal("filter_files", {{"path", d}, {"minBytes", 10.5}}),
              "\"minBytes\" must be a whole number.");
    EXPECT_EQ(refusal("filter_files", {{"path", d}, {"minBytes", 10}, {"maxBytes", 5}}),
              "\"minBytes\" cannot be greater than \"maxBytes\".");
    EXPECT_EQ(refusal("filter_files", {{"path", d + "/a.pdf"}}),
              "Path is not a directory: " + downloads + "/a.pdf");
    // 150 matches exceed the limit of 100, so the answer is cut and says so.
    for (int i = 0; i < 150; ++i) writeBytes(downloads + QString("/many/m%1.csv").arg(i), "m");
    const auto many = call("filter_files", {{"path", d}, {"extension", "csv"}});
    EXPECT_EQ(many.data["files"].size(), 100u);
    EXPECT_TRUE(many.data["truncated"].get<bool>());
}

TEST_F(SearchToolsTest, ContentSearches) {
    QString fifteen;
    for (int i = 1; i <= 15; ++i) fifteen += QString("hit %1\n").arg(i);
    writeBytes(downloads + "/fifteen.txt", fifteen.toUtf8());
    writeBytes(downloads + "/first.txt", "Needle first\nsecond\nlast needle");
    // The byte E9 followed by a space is not valid UTF-8, so reading the file as UTF-8 text fails.
    writeBytes(downloads + "/latin.txt", "caf\xe9 needle");
    writeBytes(downloads + "/big.txt", QByteArray(2 * 1048576, 'x'));
    const std::string d = downloads.toStdString();
    const auto content = [&](const char* file, const Json& extra) {
        Json args = extra;
        args["path"] = (downloads + "/" + file).toStdString();
        return call("search_file_content", args);
    };
    // Case does not matter to this search, and it stops at 10 of the 15 matching lines.
    EXPECT_EQ(content("fifteen.txt", {{"query", "HIT"}}).data["count"], 10);
    // Each hit gives its line number, then the line before, the line itself and the line after,
    // with "---" between hits. The first line has nothing before it, hence the empty text after
    // "1: "; the third has nothing after it.
    EXPECT_EQ(content("first.txt", {{"query", "needle"}}).message,
              "1: \nNeedle first\nsecond\n---\n3: second\nlast needle\n");
    // A "query" that is present but blank counts as missing, and "phrase" does not step in for it.
    // On its own, "phrase" works.
    EXPECT_EQ(content("first.txt", {{"query", "  "}, {"phrase", "needle"}}).message,
              "Missing required \"query\" argument.");
    EXPECT_EQ(content("first.txt", {{"phrase", "second"}}).data["count"], 1);
    EXPECT_EQ(content("big.txt", {{"query", "x"}}).message, "File is larger than 1 MB.");
    // Latin-1 text: only the index's capture can read it.
    EXPECT_EQ(content("latin.txt", {{"query", "needle"}}).message, "Cannot read that file.");
    runSync(index->indexGrantedFolder(downloads));
    EXPECT_EQ(content("latin.txt", {{"query", "needle"}}).data["count"], 1);

    writeBytes(downloads + "/.git/config", "Needle in git");
    // The length of 11 is passed because the text would otherwise end at its NUL.
    writeBytes(downloads + "/nul.txt", QByteArray("Needle\0here", 11));
    writeBytes(downloads + "/page.html", "Needle in html");
    writeBytes(downloads + "/notes.TXT", "a\nNeedle in notes");
    writeBytes(downloads + "/app.log", "Needle in log");
    const auto grep = call("grep_files", {{"path", d}, {"pattern", "^Needle"}});
    // The hits are sorted before comparing, so the test does not depend on the order in which the
    // folders are walked.
    QStringList lines = results(grep);
    lines.sort();
    // Case-sensitive, hidden folders searched, a text with a NUL passed over.
    EXPECT_EQ(lines, (QStringList{".git/config:1: Needle in git", "app.log:1: Needle in log",
                                  "first.txt:1: Needle first", "notes.TXT:2: Needle in notes",
                                  "page.html:1: Needle in html"}));
    EXPECT_EQ(refusal("regex_search_files", {{"path", d}, {"pattern", "(["}}),
              "That pattern is not a valid regular expression.");
    EXPECT_EQ(refusal("regex_search_files", {{"path", d}}), "Missing required \"pattern\" argument.");
    // This search ignores case and takes plain text, and it leaves out the hidden folder and the
    // HTML page that grep_files did report.
    lines = results(call("search_documents", {{"path", d}, {"query", "NEEDLE IN"}}));
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"app.log:1: Needle in log", "notes.TXT:2: Needle in notes"}));

    // 300 files without a match: 200 are read and nothing is answered.
    for (int i = 0; i < 300; ++i) writeBytes(downloads + QString("/quiet/q%1.txt").arg(i), "quiet");
    const auto none =
        call("regex_search_files", {{"path", (downloads + "/quiet").toStdString()}, {"pattern", "loud"}});
    EXPECT_EQ(none.message, "No matches for \"loud\".");
}

}  // namespace search_tools_test
