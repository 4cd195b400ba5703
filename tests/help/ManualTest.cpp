// The manual as shipped: every link and picture of every page resolves, every page is
// reachable from the contents page, and every picture in the folder is shown somewhere.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kManual = STRIKEPAD_MANUAL_DIR;

// Binary mode keeps the bytes as they are, which the comparison of PNG signatures needs. A file
// that cannot be opened gives an empty string, not an error, so callers notice it by the contents.
std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Page {
    std::vector<std::string> links;  // href of <a> and <link>
    std::vector<std::string> images; // src of <img>
    std::set<std::string> ids;       // id="..." targets
};

// Finds the opening tags that match tagPattern, then takes the attribute's first value in each.
// The pattern may list alternatives, as "a|link" does. Tags without the attribute add nothing, and
// only values in double quotes are seen, so the pages have to be written that way.
std::vector<std::string> attributeValues(const std::string& html, const std::string& tagPattern,
                                         const std::string& attribute)
{
    std::vector<std::string> out;
    // The \b ends the tag name, so that "a" matches "<a href" but not "<abbr". Since [^>]* runs
    // over line breaks, a tag may be spread over several lines.
    const std::regex tag("<(" + tagPattern + ")\\b[^>]*>", std::regex::icase);
    const std::regex attr("\\b" + attribute + "\\s*=\\s*\"([^\"]*)\"", std::regex::icase);
    for (auto it = std::sregex_iterator(html.begin(), html.end(), tag); it != std::sregex_iterator(); ++it) {
        // Kept in a variable because m points into this text; it has to live until m[1] has been
        // copied.
        const std::string t = it->str();
        std::smatch m;
        if (std::regex_search(t, m, attr))
            out.push_back(m[1]);
    }
    return out;
}

Page parse(const fs::path& file)
{
    const std::string html = readAll(file);
    Page page;
    page.links = attributeValues(html, "a|link", "href");
    page.images = attributeValues(html, "img", "src");
    // Any element can be a target, so every tag name is accepted. The digits are there for
    // headings such as h2.
    for (const std::string& id : attributeValues(html, "[a-z0-9]+", "id"))
        page.ids.insert(id);
    return page;
}

// Keyed by the bare file name, the form in which links between pages are looked up. Subfolders are
// not entered.
std::map<std::string, Page> allPages()
{
    std::map<std::string, Page> pages;
    for (const auto& entry : fs::directory_iterator(kManual))
        if (entry.path().extension() == ".html")
            pages[entry.path().filename().string()] = parse(entry.path());
    return pages;
}

bool isOutside(const std::string& url)
{
    // rfind with position 0 tests only the start of the string, so an address further inside does
    // not count.
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("mailto:", 0) == 0;
}

} // namespace

TEST(Manual, ContentsPageIsThere)
{
    ASSERT_TRUE(fs::is_regular_file(kManual / "index.html")) << kManual;
    // The loops of the other tests would pass over an empty map without checking anything.
    EXPECT_GE(allPages().size(), 2u);
}

TEST(Manual, EveryLinkAndPictureResolves)
{
    const auto pages = allPages();
    for (const auto& [name, page] : pages) {
        for (const std::string& href : page.links) {
            ASSERT_FALSE(href.empty()) << name;
            EXPECT_FALSE(isOutside(href)) << name << ": " << href << " (the manual works offline)";
            // "entry.html#undo" splits into the file entry.html and the anchor undo. "#undo" has
            // no file part and means the page it stands on, so target becomes name.
            const auto hash = href.find('#');
            const std::string file = hash == std::string::npos ? href : href.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? std::string() : href.substr(hash + 1);
            const std::string target = file.empty() ? name : file;
            EXPECT_TRUE(fs::is_regular_file(kManual / target)) << name << ": " << href;
            if (!anchor.empty()) {
                const auto it = pages.find(target);
                // ASSERT, because the iterator is used on the next line. A link with an anchor has
                // to lead to one of the .html pages, as no ids are known for other files.
                ASSERT_NE(it, pages.end()) << name << ": " << href;
                EXPECT_TRUE(it->second.ids.count(anchor))
                    << name << ": no id \"" << anchor << "\" in " << target;
            }
        }
        for (const std::string& src : page.images) {
            EXPECT_FALSE(isOutside(src)) << name << ": " << src;
            const fs::path p = kManual / src;
            EXPECT_TRUE(fs::is_regular_file(p)) << name << ": " << src;
            // A PNG file, not an empty or stand-in one.
            const std::string head = readAll(p).substr(0, 8);
            // A file shorter than the eight bytes of the signature, or one that cannot be read,
            // gives a shorter head and fails here too.
            EXPECT_EQ(head, std::string("\x89PNG\r\n\x1a\n", 8)) << src;
        }
    }
}

TEST(Manual, EveryPageIsReachableFromTheContentsAndEveryPictureIsShown)
{
    const auto pages = allPages();
    // A name enters seen when it is queued, not when it is read. Each page is thus queued once,
    // and pages that link to each other do not keep the loop going.
    std::set<std::string> seen{"index.html"};
    std::vector<std::string> todo{"index.html"};
    std::set<std::string> shown;
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        const auto it = pages.find(name);
        // A link to a page that is not there is passed over; EveryLinkAndPictureResolves reports
        // it.
        if (it == pages.end())
            continue;
        for (const std::string& href : it->second.links) {
            // Without a '#' find() gives npos and the whole href is kept. A link within the same
            // page leaves an empty name, which is skipped.
            const std::string file = href.substr(0, href.find('#'));
            if (!file.empty() && fs::path(file).extension() == ".html" && seen.insert(file).second)
                todo.push_back(file);
        }
        // Normalised, so that "./images/a.png" and "images/a.png" count as the same picture and
        // match the names built from the folder below.
        for (const std::string& src : it->second.images)
            shown.insert(fs::path(src).lexically_normal().generic_string());
    }
    for (const auto& [name, page] : pages)
        EXPECT_TRUE(seen.count(name)) << name << " is not reachable from index.html";
    // Everything in the folder is checked, not just PNG files, so a leftover file fails the test.
    // A missing images folder throws and fails it as well.
    for (const auto& entry : fs::directory_iterator(kManual / "images")) {
        const std::string rel = ("images" / entry.path().filename()).generic_string();
        EXPECT_TRUE(shown.count(rel)) << rel << " is shown on no page";
    }
}
