#include "win32/win_main_window.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cmath>
#include <cwctype>
#include <utility>
#include <vector>

#include "win32/wide_text.h"

namespace trel::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TrelbickForm1";
constexpr int kFirstId = 100;

Ctl CtlOfId(int id) {
  const int index = id - kFirstId;
  return index >= 0 && index < kControlCount ? static_cast<Ctl>(index) : Ctl::None;
}

// The tool's own icon: a photo frame with a trash bin in front, 32 x 32, 32-bit colour.
IconHandle MakeIcon() {
  constexpr int n = 32;
  std::vector<uint32_t> px(n * n, 0);  // ARGB, top-down
  auto put = [&](int x, int y, uint32_t c) {
    if (x >= 0 && x < n && y >= 0 && y < n) px[static_cast<std::size_t>(y * n + x)] = c;
  };
  for (int y = 2; y < 24; ++y) {
    for (int x = 2; x < 26; ++x) {
      const bool border = x < 4 || x > 23 || y < 4 || y > 21;
      put(x, y, border ? 0xFF2F6FB5u : 0xFFDCEBFAu);
    }
  }
  for (int x = 5; x < 23; ++x) {  // hills and a sun in the photo
    const int h = 20 - static_cast<int>(4 * std::sin(x / 3.0));
    for (int y = h; y < 21; ++y) put(x, y, 0xFF3C9A4Bu);
  }
  for (int y = 6; y < 10; ++y) {
    for (int x = 17; x < 21; ++x) put(x, y, 0xFFF2B705u);
  }
  for (int y = 14; y < 31; ++y) {  // the bin
    const int inset = (y - 14) / 6;
    for (int x = 16 + inset; x < 30 - inset; ++x) {
      const bool stripe = (x - 16) % 4 == 1 && y > 16 && y < 29;
      put(x, y, stripe ? 0xFF8A1C1Cu : 0xFFC62828u);
    }
  }
  for (int x = 15; x < 31; ++x) put(x, 13, 0xFF8A1C1Cu);
  for (int x = 20; x < 26; ++x) put(x, 12, 0xFF8A1C1Cu);

  BITMAPV5HEADER h{};
  h.bV5Size = sizeof h;
  h.bV5Width = n;
  h.bV5Height = -n;
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC dc = GetDC(nullptr);
  GdiObject<HBITMAP> color(
      CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0));
  ReleaseDC(nullptr, dc);
  if (!color || !bits) return nullptr;
  std::copy(px.begin(), px.end(), static_cast<uint32_t*>(bits));
  GdiObject<HBITMAP> mask(CreateBitmap(n, n, 1, 1, nullptr));
  ICONINFO info{TRUE, 0, 0, mask.get(), color.get()};
  return IconHandle(CreateIconIndirect(&info));
}

}  // namespace

WinMainWindow::WinMainWindow(HINSTANCE instance, const wchar_t* instance_name)
    : instance_handle_(instance), instance_(instance_name) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  HDC screen = GetDC(nullptr);
  dpi_ = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  if (dpi_ == 0) dpi_ = 96;
  icon_ = MakeIcon();

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &WinMainWindow::Proc;
  wc.hInstance = instance_handle_;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  wc.hIcon = icon_.get();
  wc.hIconSm = icon_.get();
  RegisterClassExW(&wc);

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r{0, 0, Px(kFormClientWidthTwips), Px(kFormClientHeightTwips)};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  hwnd_ = CreateWindowExW(0, kClassName, Wide(kFormCaption).c_str(), style, x, y, w, h, nullptr,
                          nullptr, instance_handle_, this);
  // On a monitor of another DPI than the system's, the window takes that monitor's DPI.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  if (auto get_dpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")))) {
    const UINT window_dpi = get_dpi(hwnd_);
    if (window_dpi != 0 && window_dpi != dpi_) {
      dpi_ = window_dpi;
      RECT wr{0, 0, Px(kFormClientWidthTwips), Px(kFormClientHeightTwips)};
      AdjustWindowRectEx(&wr, style, FALSE, 0);
      ::SetWindowPos(hwnd_, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
  }
  CreateControls();
  ApplyDpi();
}

void WinMainWindow::ApplyDpi() {
  // The font in use stays alive until every control has the new one.
  GdiObject<HFONT> old = std::move(font_);
  font_.reset(CreateFontW(-static_cast<int>(std::lround(kFormFontPoints * dpi_ / 72.0)), 0, 0, 0,
                          FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          Wide(kFormFontName).c_str()));
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  for (const ControlLayout& layout : FormControls()) {
    // Positions inside a frame count from the frame's corner.
    int left = layout.left;
    int top = layout.top;
    if (layout.container != Ctl::None) {
      left += LayoutOf(layout.container).left;
      top += LayoutOf(layout.container).top;
    }
    HWND child = controls_[Index(layout.id)];
    ::SetWindowPos(child, nullptr, Px(left), Px(top), Px(layout.width), Px(layout.height),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }
}

WinMainWindow::~WinMainWindow() {
  // The window goes first: its controls use the font and its class the icon.
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

int WinMainWindow::Px(int twips) const {
  return static_cast<int>(std::lround(twips * static_cast<double>(dpi_) / 1440.0));
}

void WinMainWindow::CreateControls() {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                             nullptr, instance_handle_, nullptr);
  // Created unplaced: ApplyDpi gives every control its place and font for the window's DPI.
  for (const ControlLayout& layout : FormControls()) {
    const wchar_t* cls = L"BUTTON";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD ex = 0;
    switch (layout.kind) {
      case CtlKind::Frame:
        style |= BS_GROUPBOX;
        break;
      case CtlKind::Label:
        cls = L"STATIC";
        style |= SS_LEFT;
        break;
      case CtlKind::CheckBox:
        style |= BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP;
        break;
      case CtlKind::Button:
        style |= BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP;
        break;
      case CtlKind::TextBox:
        cls = L"EDIT";
        ex = WS_EX_CLIENTEDGE;
        style |= WS_TABSTOP |
                 (layout.multiline ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL
                                   : ES_AUTOHSCROLL);
        if (layout.id == Ctl::txtMsg) style |= ES_READONLY;
        break;
    }
    HWND child = CreateWindowExW(
        ex, cls, Wide(layout.caption).c_str(), style, 0, 0, 0, 0, hwnd_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + static_cast<int>(layout.id))),
        instance_handle_, nullptr);
    controls_[Index(layout.id)] = child;
    enabled_[Index(layout.id)] = layout.enabled;
    if (layout.kind == CtlKind::CheckBox)
      SendMessageW(child, BM_SETCHECK, layout.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!layout.tooltip.empty() && tooltip_) {
      static std::vector<std::wstring> texts;  // tool texts live as long as the process
      texts.push_back(Wide(layout.tooltip));
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = hwnd_;
      tool.uId = reinterpret_cast<UINT_PTR>(child);
      tool.lpszText = texts.back().data();
      SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  for (const ControlLayout& layout : FormControls()) ApplyEnabled(layout.id);
}

void WinMainWindow::ApplyEnabled(Ctl control) {
  const Ctl container = LayoutOf(control).container;
  const bool effective =
      enabled_[Index(control)] && (container == Ctl::None || enabled_[Index(container)]);
  EnableWindow(controls_[Index(control)], effective);
}

bool WinMainWindow::Checked(Ctl control) {
  return SendMessageW(controls_[Index(control)], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WinMainWindow::SetChecked(Ctl control, bool checked) {
  if (Checked(control) == checked) return;
  SendMessageW(controls_[Index(control)], BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (events_) events_->OnClick(control);
}

std::string WinMainWindow::Text(Ctl control) {
  HWND h = controls_[Index(control)];
  const int n = GetWindowTextLengthW(h);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(h, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return Utf8(text);
}

void WinMainWindow::SetText(Ctl control, const std::string& text) {
  SetWindowTextW(controls_[Index(control)], Wide(text).c_str());
}

void WinMainWindow::SetEnabled(Ctl control, bool enabled) {
  enabled_[Index(control)] = enabled;
  ApplyEnabled(control);
  if (LayoutOf(control).kind == CtlKind::Frame) {
    for (const ControlLayout& layout : FormControls()) {
      if (layout.container == control) ApplyEnabled(layout.id);
    }
  }
  if (pending_focus_ != Ctl::None && IsWindowEnabled(controls_[Index(pending_focus_)])) {
    const Ctl target = std::exchange(pending_focus_, Ctl::None);
    SetFocus(target);
  } else if (enabled && focus_ != Ctl::None && GetFocus() == nullptr &&
             IsWindowEnabled(controls_[Index(focus_)]) && GetForegroundWindow() == hwnd_) {
    SetFocus(focus_);  // the control that had the focus before it was locked takes it back
  }
}

Ctl WinMainWindow::Focus() {
  return focus_;
}

void WinMainWindow::SetFocus(Ctl control) {
  HWND h = controls_[Index(control)];
  if (!IsWindowEnabled(h) || !IsWindowVisible(hwnd_)) {
    pending_focus_ = control;
    focus_ = control;
    return;
  }
  restoring_focus_ = true;  // a move by the tool itself runs no validation
  ::SetFocus(h);
  restoring_focus_ = false;
  focus_ = control;
}

void WinMainWindow::FocusGained(Ctl control) {
  if (!restoring_focus_) focus_ = control;
}

Ctl WinMainWindow::ControlOf(HWND h) const {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i] == h) return static_cast<Ctl>(i);
  }
  return Ctl::None;
}

// The control that a mouse press, Tab or an access key is about to give the focus to.
Ctl WinMainWindow::FocusTarget(const MSG& msg) const {
  if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) {
    const Ctl target = ControlOf(msg.hwnd);
    if (target == Ctl::None) return Ctl::None;
    const CtlKind kind = LayoutOf(target).kind;
    if (kind == CtlKind::Frame || kind == CtlKind::Label) return Ctl::None;
    return IsWindowEnabled(msg.hwnd) ? target : Ctl::None;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
    const bool back = GetKeyState(VK_SHIFT) < 0;
    HWND next = GetNextDlgTabItem(hwnd_, GetFocus(), back);
    return next ? ControlOf(next) : Ctl::None;
  }
  if (msg.message == WM_SYSCHAR) {
    const wchar_t key = static_cast<wchar_t>(towupper(static_cast<wint_t>(msg.wParam)));
    for (const ControlLayout& layout : FormControls()) {
      if (layout.access_key != 0 && static_cast<wchar_t>(layout.access_key) == key &&
          IsWindowEnabled(controls_[Index(layout.id)]))
        return layout.id;
    }
  }
  return Ctl::None;
}

MsgAnswer WinMainWindow::ShowMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                     const std::optional<std::string>& title,
                                     MsgDefault default_button) {
  UINT flags = MB_APPLMODAL;
  if (default_button == MsgDefault::Second) flags |= MB_DEFBUTTON2;
  flags |= buttons == MsgButtons::OKCancel      ? MB_OKCANCEL
           : buttons == MsgButtons::YesNo       ? MB_YESNO
           : buttons == MsgButtons::RetryCancel ? MB_RETRYCANCEL
                                                : MB_OK;
  flags |= icon == MsgIcon::Information   ? MB_ICONINFORMATION
           : icon == MsgIcon::Exclamation ? MB_ICONEXCLAMATION
                                          : 0;
  const std::wstring caption = Wide(title ? *title : std::string(kAppTitle));
  const int answer = MessageBoxW(hwnd_, Wide(text).c_str(), caption.c_str(), flags);
  switch (answer) {
    case IDCANCEL:
      return buttons == MsgButtons::OKCancel || buttons == MsgButtons::RetryCancel
                 ? MsgAnswer::Cancel
                 : MsgAnswer::OK;
    case IDYES:
      return MsgAnswer::Yes;
    case IDNO:
      return MsgAnswer::No;
    case IDRETRY:
      return MsgAnswer::Retry;
    default:
      // A box that could not be shown asks nothing: a question to try again is not answered yes.
      return buttons == MsgButtons::RetryCancel ? MsgAnswer::Cancel : MsgAnswer::OK;
  }
}

void WinMainWindow::KeepAwake(bool on) {
  // For the thread of the window, which runs the walk: continuous until given back.
  SetThreadExecutionState(on ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED
                             : ES_CONTINUOUS);
}

std::string WinMainWindow::Caption() {
  wchar_t text[256] = {};
  const int n = GetWindowTextW(hwnd_, text, 256);
  return Utf8(std::wstring_view(text, static_cast<std::size_t>(n > 0 ? n : 0)));
}

bool WinMainWindow::ActivateByCaption(const std::string& caption) {
  HWND target = FindWindowW(nullptr, Wide(caption).c_str());
  if (!target) return false;
  if (IsIconic(target)) ShowWindow(target, SW_RESTORE);
  return SetForegroundWindow(target) != FALSE;
}

void WinMainWindow::SetWindowPos(intptr_t insert_after, uint32_t flags) {
  ::SetWindowPos(hwnd_, reinterpret_cast<HWND>(insert_after), 0, 0, 0, 0, flags);
}

void WinMainWindow::Close() {
  if (closed_) return;
  closed_ = true;
  if (hwnd_) DestroyWindow(hwnd_);
}

bool WinMainWindow::Dispatch(MSG& msg) {
  if (msg.message == WM_QUIT) return false;
  // Leaving a control runs its validation before the focus moves; a refusal keeps the focus
  // there and the press that was to move it (a button's click included) does not happen.
  if (hwnd_ && events_ && (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd))) {
    const Ctl target = FocusTarget(msg);
    if (target != Ctl::None && target != focus_ && focus_ != Ctl::None &&
        !events_->OnValidate(focus_)) {
      SetFocus(focus_);
      return true;
    }
  }
  if (hwnd_ && IsStrayLetter(msg)) return true;
  if (!hwnd_ || !IsDialogMessageW(hwnd_, &msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

// A letter or a digit typed while the focus is on a control that takes no text (a check box, a
// button). A dialog would take it for the access key of the button that has it, so that a key
// pressed by mistake could start a run: here only Alt with the key, or a click, presses a button.
bool WinMainWindow::IsStrayLetter(const MSG& msg) const {
  if (msg.message != WM_CHAR || !iswalnum(static_cast<wint_t>(msg.wParam))) return false;
  if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
  const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam,
                                    reinterpret_cast<LPARAM>(const_cast<MSG*>(&msg)));
  return (code & DLGC_WANTCHARS) == 0;
}

void WinMainWindow::DoEvents() {
  if (GetQueueStatus(QS_ALLINPUT) == 0) return;  // nothing waits: no need to look
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!Dispatch(msg)) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      return;
    }
  }
}

int WinMainWindow::Run() {
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  const Ctl first = pending_focus_ != Ctl::None ? pending_focus_ : Ctl::chkDate;
  pending_focus_ = Ctl::None;
  SetFocus(first);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
  return 0;
}

LRESULT CALLBACK WinMainWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<WinMainWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<WinMainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->Handle(msg, wp, lp);
}

LRESULT WinMainWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: {
      const Ctl control = CtlOfId(LOWORD(wp));
      if (control == Ctl::None) break;
      const UINT code = HIWORD(wp);
      if (code == EN_SETFOCUS || code == BN_SETFOCUS) {
        FocusGained(control);
        return 0;
      }
      if (code != BN_CLICKED || !events_) break;
      const CtlKind kind = LayoutOf(control).kind;
      if (kind == CtlKind::CheckBox) {
        events_->OnClick(control);
        return 0;
      }
      if (kind == CtlKind::Button) {
        events_->OnClick(control);
        return 0;
      }
      break;
    }
    case 0x02E0: {  // WM_DPICHANGED: the window moved to a monitor of another DPI
      dpi_ = HIWORD(wp);
      const RECT* suggested = reinterpret_cast<const RECT*>(lp);
      ::SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      ApplyDpi();
      return 0;
    }
    case WM_ACTIVATE:
      // Back from another window (a message box): the control that had the focus gets it again,
      // as in a dialog, instead of the window itself.
      // A control locked for now takes it once it is enabled again.
      if (LOWORD(wp) != WA_INACTIVE && focus_ != Ctl::None) {
        HWND h = controls_[Index(focus_)];
        if (!IsWindowEnabled(h)) {
          pending_focus_ = focus_;
          return 0;
        }
        restoring_focus_ = true;
        ::SetFocus(h);
        restoring_focus_ = false;
        return 0;
      }
      break;
    case WM_CLOSE:
      if (events_ && !events_->OnCloseRequest()) return 0;
      Close();
      return 0;
    case WM_DESTROY:
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace trel::win32
