#include "walk/page_structure.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/date.h"
#include "common/json.h"
#include "common/text.h"
#include "edge/edge_locator.h"
#include "edge/item_key.h"
#include "edge/photos_page_names.h"
#include "uia/control_types.h"
#include "uia/element_actions.h"
#include "uia/element_search.h"

namespace trel {
namespace {

using uia::ElementRef;
using uia::TreeScope;

std::string Text(const uia::Result<uia::PropertyValue>& value) {
  if (!value.ok()) return {};
  const auto* text = std::get_if<std::string>(&value.value);
  return text ? *text : std::string();
}

std::string NameOf(const ElementRef& element) {
  auto name = element->CurrentName();
  return name.ok() ? name.value : std::string();
}

class StructureWriter {
 public:
  // `labels`: the document holds no viewer, and its controls' own labels are written instead.
  StructureWriter(WalkContext& w, uia::ConditionRef all, bool in_document, bool labels)
      : w_(w), all_(std::move(all)), in_document_(in_document), labels_(labels) {}

  // Writes `element` and, down to `max_depth`, its descendants; `names`: inside the viewer or
  // the dialog, `photos`: under the Google Photos window, `details`: inside the element after a
  // details heading (an item's info list).
  void Element(const ElementRef& element, int depth, int max_depth, bool names, bool photos,
               bool details = false) {
    ++count_;
    auto type = element->CurrentControlType();
    const int32_t type_id = type.ok() ? type.value : 0;
    const std::string name = NameOf(element);
    const std::string cls = Text(element->GetCurrentPropertyValue(uia::kClassNamePropertyId));
    const std::string id = Text(element->GetCurrentPropertyValue(uia::kAutomationIdPropertyId));
    auto enabled = element->CurrentIsEnabled();
    const auto& ids = w_.ids;
    // The viewer, and a dialog the page shows over it.
    if ((type_id == uia::kGroup && cls == ids.viewer_class) ||
        (type_id == uia::kWindow && depth > 0 && in_document_))
      names = true;
    const bool photos_title = type_id == uia::kWindow && edge::IsPhotosWindowTitle(name, ids);
    const bool photos_document =
        photos && type_id == uia::kDocument && edge::IsItemDocumentName(name, ids);
    photos = photos || photos_title;

    Indent(depth);
    out_ += "{";
    const std::string_view type_name = uia::ControlTypeName(type_id);
    if (!type_name.empty()) out_ += "\"type\": " + JsonQuote(type_name) + ", ";
    out_ += "\"type_id\": " + std::to_string(type_id);
    if (names || photos_title || photos_document || name.empty() ||
        (labels_ && !details && IsLabel(type_id, name))) {
      out_ += ", \"name\": " + JsonQuote(name);
    } else {
      out_ += ", \"name_hidden\": true";
    }
    out_ += ", \"class\": " + JsonQuote(cls) + ", \"automation_id\": " + JsonQuote(id);
    out_ += std::string(", \"enabled\": ") + (enabled.ok() && !enabled.value ? "false" : "true");
    std::vector<ElementRef> children;
    if (depth < max_depth) {
      auto found = element->FindAll(TreeScope::Children, all_);
      if (found.ok() && found.value) {
        auto length = found.value->Length();
        for (int32_t i = 0; length.ok() && i < length.value; ++i) {
          auto child = found.value->GetElement(i);
          if (child.ok() && child.value) children.push_back(child.value);
        }
      }
    } else if (max_depth == kPageStructureMaxDepth) {
      cut_ = "deeper than " + std::to_string(kPageStructureMaxDepth) + " levels";
    }
    if (children.empty()) {
      out_ += "}";
      return;
    }
    out_ += ", \"children\": [\n";
    bool after_heading = false;
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (Full()) break;
      if (i > 0) out_ += ",\n";
      Element(children[i], depth + 1, max_depth, names, photos, details || after_heading);
      after_heading = labels_ && IsDetailsHeading(children[i]);
    }
    out_ += "\n";
    Indent(depth);
    out_ += "]}";
  }

  // No more elements may be written.
  bool Full() {
    if (count_ < kPageStructureMaxElements) return false;
    cut_ = "more than " + std::to_string(kPageStructureMaxElements) + " elements";
    return true;
  }
  std::string& out() { return out_; }
  const std::string& cut() const { return cut_; }

 private:
  // A control's own label, written while the viewer is not found: the name of a button, a menu
  // bar, a dialog or a heading of the page, unless it reads like an item's details.
  bool IsLabel(int32_t type_id, const std::string& name) const {
    const bool labelled = type_id == uia::kButton || type_id == uia::kMenuBar ||
                          type_id == uia::kWindow || type_id == uia::kHeader ||
                          (type_id == uia::kText && name == w_.ids.details_heading);
    return labelled && !ReadsLikeDetails(name);
  }
  bool IsDetailsHeading(const ElementRef& element) const {
    auto type = element->CurrentControlType();
    return type.ok() && type.value == uia::kText && NameOf(element) == w_.ids.details_heading;
  }
  // Dates and times, sizes, file names, addresses, people and the info list's rows.
  bool ReadsLikeDetails(const std::string& name) const {
    for (unsigned char c : name) {
      if ((c >= '0' && c <= '9') || c == '.' || c == '@' || c == '/' || c == ':') return true;
    }
    const auto& ids = w_.ids;
    for (const std::string* part :
         {&ids.date_taken, &ids.camera, &ids.file_name, &ids.megapixels, &ids.size, &ids.exposure,
          &ids.focal_length, &ids.iso, &ids.own_upload, &ids.shared_save, &ids.backed_up, &ids.gmt,
          &ids.year_mark}) {
      if (!part->empty() && Contains(name, *part)) return true;
    }
    // Full-width digits, the Japanese date marks and an honorific after a person's name.
    for (std::string_view mark : {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "月",
                                  "日", "時", "分", "さん", "様"}) {
      if (Contains(name, mark)) return true;
    }
    return false;
  }

  void Indent(int depth) { out_.append(static_cast<std::size_t>(2 * depth + 4), ' '); }

  WalkContext& w_;
  uia::ConditionRef all_;
  bool in_document_;  // the elements are the page's own
  bool labels_;
  std::string out_;
  std::string cut_;
  int count_ = 0;
};

// Edge's own levels from a window down to its page (the window, five views and the page's
// holder): enough to see which of them changed.
constexpr int kEdgeTopLevels = 8;

}  // namespace

namespace {

// The call that failed last, as one line of the file; empty when none did.
std::string FailedCallLine(WalkContext& w) {
  const std::optional<uia::CallFailure>& failed = w.uia.LastFailure;
  if (!failed) return {};
  char status[16];
  std::snprintf(status, sizeof status, "0x%08X", static_cast<unsigned>(failed->status));
  const auto before =
      std::chrono::duration_cast<std::chrono::milliseconds>(w.uia.clock.WaitClock() - failed->at);
  return ",\n  \"failed_call\": {\"call\": " + JsonQuote(failed->call) +
         ", \"status\": " + JsonQuote(status) + ", \"what\": " + JsonQuote(failed->what) +
         ", \"place\": " + JsonQuote(failed->place) +
         ", \"ms_before\": " + std::to_string(before.count()) + "}";
}

}  // namespace

std::string PageStructureJson(WalkContext& w, std::string_view reason, bool failed_call) {
  auto& ctx = w.uia;
  std::string root_kind;
  std::optional<std::string> address;  // the page's address without its query: the item shown
  std::vector<std::pair<ElementRef, int>> roots;  // each with its depth limit
  if (ctx.Automation && ctx.elmDesktop) {
    uia::ElementListRef windows;
    ElementRef photos_window = w.run.elm.elmEdgeWindow;
    std::vector<ElementRef> edge_windows;
    if (edge::edFindEdgeWindows(ctx, w.ids, windows) && windows) {
      auto length = windows->Length();
      for (int32_t i = 0; length.ok() && i < length.value; ++i) {
        auto window = windows->GetElement(i);
        if (!window.ok() || !window.value) continue;
        edge_windows.push_back(window.value);
        if (!photos_window && edge::IsPhotosWindowTitle(NameOf(window.value), w.ids))
          photos_window = window.value;
      }
    }
    ElementRef document;
    if (photos_window && edge::edGetDocument(ctx, w.ids, photos_window, document) && document) {
      root_kind = "document";
      if (auto value = uia::uiValueText(document))
        address = std::string(edge::AddressWithoutQuery(*value));
      roots.emplace_back(document, kPageStructureMaxDepth);
    } else if (!edge_windows.empty()) {
      root_kind = "edge_windows";
      for (const ElementRef& window : edge_windows) roots.emplace_back(window, kEdgeTopLevels);
    } else {
      root_kind = "desktop";
      roots.emplace_back(ctx.elmDesktop, 1);
    }
  }
  auto all = ctx.Automation ? ctx.Automation->CreateTrueCondition()
                            : uia::Result<uia::ConditionRef>{uia::kEFail, nullptr};
  // A document without the viewer (its class changed): the page's own labels are written, so that
  // the file shows which names the viewer's parts now have.
  bool viewer_missing = false;
  if (root_kind == "document") {
    auto viewer =
        uia::uiBuildCondition(ctx, {.control_type = uia::kGroup, .class_name = w.ids.viewer_class});
    auto found = viewer ? roots[0].first->FindFirst(TreeScope::Subtree, viewer)
                        : uia::Result<ElementRef>{uia::kEFail, nullptr};
    viewer_missing = found.ok() && !found.value;
  }
  StructureWriter writer(w, all.ok() ? all.value : nullptr, root_kind == "document",
                         viewer_missing);
  for (std::size_t i = 0; i < roots.size() && all.ok() && all.value && !writer.Full(); ++i) {
    if (i > 0) writer.out() += ",\n";
    // The document is the Google Photos page: its name may be written.
    writer.Element(roots[i].first, 0, roots[i].second, false, root_kind == "document");
  }
  std::string json =
      "{\n  \"page_structure\": 1,\n  \"written_at\": " +
      JsonQuote(FormatDateTime(ctx.clock.LocalNow())) + ",\n  \"reason\": " + JsonQuote(reason) +
      (failed_call ? FailedCallLine(w) + ",\n  \"walk\": " + w.run.Observed.Json("  ")
                   : std::string()) +
      ",\n  \"root\": " + JsonQuote(root_kind) +
      (address ? ",\n  \"address\": " + JsonQuote(*address) : std::string()) +
      ",\n  \"cut\": " + JsonQuote(writer.cut()) + ",\n  \"elements\": [\n" + writer.out() +
      "\n  ]\n}\n";
  return json;
}

std::string WritePageStructure(WalkContext& w, std::string_view reason) {
  return w.log.WriteFileBesideLogs(kPageStructurePrefix, ".json", PageStructureJson(w, reason));
}

void WritePageStructureAtFailure(WalkContext& w, std::string_view reason) {
  // A file that cannot be written leaves the stop as it is: the message says what went wrong.
  if (w.log.LogOptionOn())
    (void)w.log.WriteFileBesideLogs(kPageStructurePrefix, ".json",
                                    PageStructureJson(w, reason, true));
}

}  // namespace trel
