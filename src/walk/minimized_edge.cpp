#include "walk/minimized_edge.h"

#include <string>

#include "common/window_helper.h"
#include "edge/edge_window_state.h"

namespace trel {
namespace {

constexpr const char* kMinimizedAtStart =
    "Edgeのウィンドウが最小化されています。\r\n"
    "Edgeを元のサイズに戻し、写真または動画を表示してから、もう一度押してください。";
constexpr const char* kMinimizedInWalk =
    "Edgeのウィンドウが最小化されたため、写真が次に進みませんでした。\r\n"
    "Edgeを表示したまま（最小化せず、ほかのウィンドウで覆わず、"
    "画面をロックせずに）処理してください。";

}  // namespace

bool RefuseMinimizedEdge(WalkContext& w) {
  if (!edge::edWindowMinimized(w.run.elm.elmEdgeWindow)) return false;
  BringFormToFront(w.window, w.uia.pump);
  w.window.ShowMessage(kMinimizedAtStart, MsgButtons::OK, MsgIcon::Information,
                       std::string("フォト　ページエラー"));
  return true;
}

void ExplainMinimizedEdge(WalkContext& w) {
  if (!edge::edWindowMinimized(w.run.elm.elmEdgeWindow)) return;
  BringFormToFront(w.window, w.uia.pump);
  w.window.ShowMessage(kMinimizedInWalk, MsgButtons::OK, MsgIcon::Information,
                       std::string("処理エラー"));
}

}  // namespace trel
