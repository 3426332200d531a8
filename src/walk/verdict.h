// An item's verdict and the reason for it, both from the one place that judges an item.
#pragma once

#include <string>

namespace trel {

struct Verdict {
  enum class Kind { Target, NotTarget, Unreadable, PastEnd };
  Kind kind = Kind::Unreadable;
  // Why, in the words of the window's settings ("撮影日が開始日より新しい", "他者の共有保存
  // (花子)").
  std::string reason;

  // "対象: …", "対象外: …", "判定不能: …" or "範囲外: …".
  std::string Text() const {
    switch (kind) {
      case Kind::Target:
        return "対象: " + reason;
      case Kind::NotTarget:
        return "対象外: " + reason;
      case Kind::Unreadable:
        return "判定不能: " + reason;
      case Kind::PastEnd:
        return "範囲外: " + reason;
    }
    return reason;
  }
};

}  // namespace trel
