// The page model of a scenario: each item's info list exactly as the simulated page builds it,
// the titles, addresses, faults and browser options the viewer page in a real engine is made from.
#include "page_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/json.h"
#include "sim/sim_world.h"
#include "sim_command/sample_scenario.h"
#include "uia/automation.h"
#include "uia/control_types.h"

namespace trel::engine {
namespace {

simcmd::Scenario Read(const std::string& json, const std::string& base_dir = ".") {
  std::string error;
  auto scenario = simcmd::ReadScenario(json, error, base_dir);
  EXPECT_TRUE(scenario) << error;
  return scenario ? *scenario : simcmd::Scenario{};
}

std::string ScenarioDir() {
  return std::string(TRELBICK_TEST_DIR) + "/tools/scenarios";
}

simcmd::Scenario ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return Read(ss.str(), std::filesystem::path(path).parent_path().string());
}

// The info list of the simulated page's panel: the element after the details heading.
sim::SimNodeRef ListAfterHeading(const sim::SimNodeRef& node, const std::string& heading) {
  for (std::size_t i = 0; i + 1 < node->children.size(); ++i) {
    const sim::SimNodeRef& child = node->children[i];
    if (child->control_type == uia::kText && child->name == heading) return node->children[i + 1];
  }
  for (const sim::SimNodeRef& child : node->children) {
    if (auto found = ListAfterHeading(child, heading)) return found;
  }
  return nullptr;
}

// The differences between the simulated elements and the model's rows, one line each.
void Compare(const std::vector<sim::SimNodeRef>& nodes, const std::vector<sim::SimRow>& rows,
             const std::string& at, std::string& out) {
  if (nodes.size() != rows.size()) {
    out += at + ": " + std::to_string(nodes.size()) + " elements on the simulated page, " +
           std::to_string(rows.size()) + " in the model\n";
    return;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const sim::SimNode& n = *nodes[i];
    const sim::SimRow& r = rows[i];
    const std::string here = at + "/" + std::to_string(i);
    if (n.control_type != r.type || n.name != r.name || n.class_name != r.class_name ||
        n.automation_id != r.automation_id || n.enabled != r.enabled)
      out += here + ": simulated " + std::string(uia::ControlTypeName(n.control_type)) + " \"" +
             n.name + "\" class \"" + n.class_name + "\", model " +
             std::string(uia::ControlTypeName(r.type)) + " \"" + r.name + "\" class \"" +
             r.class_name + "\"\n";
    Compare(n.children, r.children, here, out);
  }
}

// Every item of the scenario shown alone on the simulated page, its info list against the model's.
std::string ListDifferences(const simcmd::Scenario& scenario) {
  std::string out;
  for (sim::SimItem item : scenario.items) {
    item.details = sim::DetailsFault::None;
    sim::SimBrowser browser = scenario.browser;
    browser.info_panel_open = true;
    browser.wakes_ms = 0;
    browser.minimized = false;
    sim::SimWorld world(DateTime{Date{45658}, 9 * 3600}, ::testing::TempDir());
    world.OpenEdge(browser, {item});
    const sim::SimNodeRef list =
        ListAfterHeading(world.tree.desktop(), browser.page.details_heading);
    if (!list) {
      out += item.id + ": no info list on the simulated page\n";
      continue;
    }
    Compare(list->children, InfoListRows(item, browser.page), item.id, out);
  }
  return out;
}

TEST(PageModel, InfoListsAreThoseOfTheSimulatedPage) {
  const simcmd::Scenario sample = Read(simcmd::SampleScenario());
  ASSERT_GT(sample.items.size(), 20u);
  EXPECT_EQ(ListDifferences(sample), "") << "the built-in sample";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ScenarioDir())) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    EXPECT_EQ(ListDifferences(ReadFile(entry.path().string())), "") << entry.path();
  }
  EXPECT_GE(files, 10);
}

TEST(PageModel, InfoListsOfOddItems) {
  // Each shape the list builder has: camera with exif and an ISO row, no camera, no storage, no
  // size, no file size, raw rows.
  const simcmd::Scenario odd = Read(R"({"items": [
    {"id": "c", "date_row": "d", "camera": "X", "exif": ["絞り値: ƒ/1.8", "ISO 100"],
     "file_name": "c.jpg", "megapixels": "12", "image_size": "1 × 2", "source": ["s"],
     "file_size": "1 MB"},
    {"id": "n", "date_row": "d", "free_storage": true, "file_name": "n.jpg"},
    {"id": "r", "rows": [{"type": "Button", "name": "x", "class": "ffq9nc Kd04rd",
     "automation_id": "aid", "enabled": false,
     "children": [{"type": "Image", "name": "i"}]}]}]})");
  EXPECT_EQ(ListDifferences(odd), "");
  const auto raw = InfoListRows(odd.items[2], odd.browser.page);
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(raw[0].automation_id, "aid");
  EXPECT_FALSE(raw[0].enabled);
  // A list that differs is told.
  std::string out;
  sim::SimItem changed = odd.items[1];
  changed.file_name = "other.jpg";
  sim::SimWorld world(DateTime{Date{45658}, 9 * 3600}, ::testing::TempDir());
  world.OpenEdge({}, {odd.items[1]});
  Compare(ListAfterHeading(world.tree.desktop(), "詳細")->children, InfoListRows(changed, {}), "n",
          out);
  EXPECT_NE(out.find("ファイル名: n.jpg"), std::string::npos) << out;
}

const JsonValue* Member(const JsonValue& object, const std::string& key) {
  for (const JsonValue& m : object.members) {
    if (m.key == key) return &m;
  }
  ADD_FAILURE() << "no \"" << key << "\"";
  static const JsonValue kNull;
  return &kNull;
}

JsonValue Model(const simcmd::Scenario& scenario) {
  JsonError error;
  auto model = ParseJson(PageModelJson(scenario), error);
  EXPECT_TRUE(model) << error.line << ":" << error.column << " " << error.message;
  return model ? *model : JsonValue{};
}

TEST(PageModel, ItemsInViewerOrderWithTitleAddressAndFaults) {
  const JsonValue model = Model(Read(R"({"items": [
    {"id": "a", "kind": "video", "date_row": "d", "file_name": "a.mp4"},
    {"id": "b", "date_row": "d", "file_name": "b.jpg",
     "address": "https://photos.google.com/share/S/photo/b?key=K",
     "faults": {"details": "late", "leave_ms": 1, "stays_ms": 2, "stays_findable": true,
      "blink_ms": 3, "gap_ms": 4, "dialog_ms": 5, "moves_on_ms": 6, "trash_disabled_ms": 7,
      "trash_silent_ms": 8, "address_ms": -9, "trash_lands_ms": 10, "dialog": false,
      "next_fails": true, "minimize_ms": 11}}]})"));
  const auto& items = Member(model, "items")->items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Member(items[0], "id")->text, "a");
  EXPECT_EQ(Member(items[0], "kind")->text, "video");
  EXPECT_EQ(Member(items[0], "title")->text, "動画 - Google フォト");
  EXPECT_EQ(Member(items[0], "address")->text, "https://photos.google.com/photo/a");
  EXPECT_EQ(Member(*Member(items[0], "faults"), "details")->text, "shown");
  EXPECT_EQ(Member(items[1], "title")->text, "写真 - Google フォト");
  EXPECT_EQ(Member(items[1], "address")->text, "https://photos.google.com/share/S/photo/b?key=K");
  const JsonValue& faults = *Member(items[1], "faults");
  EXPECT_EQ(Member(faults, "details")->text, "late");
  const std::pair<const char*, double> kTimes[] = {
      {"leave_ms", 1},    {"stays_ms", 2},        {"blink_ms", 3},          {"gap_ms", 4},
      {"dialog_ms", 5},   {"moves_on_ms", 6},     {"trash_disabled_ms", 7}, {"trash_silent_ms", 8},
      {"address_ms", -9}, {"trash_lands_ms", 10}, {"minimize_ms", 11}};
  for (const auto& [key, value] : kTimes) EXPECT_EQ(Member(faults, key)->number, value) << key;
  EXPECT_TRUE(Member(faults, "stays_findable")->boolean);
  EXPECT_FALSE(Member(faults, "dialog")->boolean);
  EXPECT_TRUE(Member(faults, "next_fails")->boolean);
  // The rows are the elements of the list, in the structure file's shape.
  const auto& rows = Member(items[1], "rows")->items;
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(Member(rows[0], "type")->text, "Button");
  EXPECT_EQ(Member(rows[0], "class")->text, "ffq9nc Kd04rd");
  EXPECT_EQ(Member(rows[1], "name")->text, "ファイル名: b.jpg");
}

TEST(PageModel, BrowserOptionsAndTheIdentifiersInUse) {
  const JsonValue model = Model(Read(R"({
    "browser": {"page_title": "T", "document_value": false, "trash_button": false},
    "page": {"viewer_class": "V2", "photo": "フォト"},
    "items": [{"id": "a", "date_row": "d", "file_name": "a.jpg"}]})"));
  const JsonValue& browser = *Member(model, "browser");
  EXPECT_EQ(Member(browser, "page_title")->text, "T");
  EXPECT_FALSE(Member(browser, "document_value")->boolean);
  EXPECT_FALSE(Member(browser, "trash_button")->boolean);
  EXPECT_TRUE(Member(browser, "next_button")->boolean);
  EXPECT_TRUE(Member(browser, "info_panel_open")->boolean);
  EXPECT_EQ(Member(model, "page_elements")->type, JsonValue::Type::Null);
  const JsonValue& ids = *Member(model, "ids");
  EXPECT_EQ(ids.members.size(), page::PageIdKeys().size());
  EXPECT_EQ(Member(ids, "viewer_class")->text, "V2");
  EXPECT_EQ(Member(ids, "trash_dialog_class")->text, "uW2Fw-P5QLlc cPSYW");
  // The page's title stands for every item's and after the viewer is left.
  EXPECT_EQ(Member(Member(model, "items")->items[0], "title")->text, "T");
  EXPECT_EQ(Member(model, "left_title")->text, "T");
  EXPECT_EQ(Member(Model(Read(R"({"page": {"photo": "フォト"}, "items": [{"id": "a"}]})")), "items")
                ->items[0]
                .members[2]
                .text,
            "フォト - Google フォト");
}

TEST(PageModel, APageFromAStructureFile) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "page_model_dump";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "page.json") << R"({"root": "document", "elements": [{"type": "Document",
    "children": [{"type": "Group", "class": "Cv8Rjc yDSiEe rTpa8b", "children": [
      {"type": "Button", "name": "次の写真を表示"}]}]}]})";
  const JsonValue model =
      Model(Read(R"({"page_dump": "page.json", "items": [{"id": "a"}]})", dir.string()));
  const JsonValue& elements = *Member(model, "page_elements");
  ASSERT_EQ(elements.items.size(), 1u);
  EXPECT_EQ(Member(elements.items[0], "class")->text, "Cv8Rjc yDSiEe rTpa8b");
  EXPECT_EQ(Member(Member(elements.items[0], "children")->items[0], "name")->text,
            "次の写真を表示");
}

}  // namespace
}  // namespace trel::engine
