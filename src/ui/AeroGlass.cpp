#include "ui/AeroGlass.h"

#include "framework/Canvas.h"
#include "framework/Control.h"

namespace {

// The desktop window manager exists only from Vista on, and the layered
// attributes only from 2000 on, so all three are looked up at run time with
// types of our own; the margins record has the window manager's layout.
struct TGlassMargins {
  int cxLeftWidth;
  int cxRightWidth;
  int cyTopHeight;
  int cyBottomHeight;
};
using TDwmIsCompositionEnabled = HRESULT(WINAPI*)(BOOL* enabled);
using TDwmExtendFrameIntoClientArea = HRESULT(WINAPI*)(HWND window, const TGlassMargins* margins);
using TSetLayeredWindowAttributes = BOOL(WINAPI*)(HWND window, COLORREF key, BYTE alpha,
                                                  DWORD flags);

// Shared by every instance; every construction looks the library up anew.
// Each instance owns the reference that it took (FDwmReference).
HMODULE DwmLibrary = nullptr;
TDwmIsCompositionEnabled DwmIsCompositionEnabledEntry = nullptr;
TDwmExtendFrameIntoClientArea DwmExtendFrameIntoClientAreaEntry = nullptr;
TSetLayeredWindowAttributes SetLayeredWindowAttributesEntry = nullptr;

template <class Entry>
Entry Lookup(HMODULE library, const char* name) {
  if (library == nullptr) {
    return nullptr;
  }
  // Through a plain function type, which any entry point may be cast to.
  return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Asked at every use: the user may switch composition at any moment.
bool CompositionOn() {
  BOOL enabled = FALSE;
  DwmIsCompositionEnabledEntry(&enabled);
  return enabled != FALSE;
}

TCustomForm* TargetFormOf(TComponent* owner) {
  if (auto* form = dynamic_cast<TCustomForm*>(owner)) {
    return form;
  }
  if (auto* control = dynamic_cast<TControl*>(owner)) {
    return GetParentForm(*control);
  }
  return nullptr;
}

constexpr std::int32_t kWholeClientArea = -1;

}  // namespace

TDoBlurThread::~TDoBlurThread() {
  // The run routine reads FDoBlur, which goes before the base's own wait.
  Terminate();
  WaitFor();
}

void TDoBlurThread::Execute() {
  if (!Terminated() && FDoBlur) {
    Queue([this] { FDoBlur(this); });
  }
}

TAeroGlass::TAeroGlass(TComponent* owner) : TComponent(owner) {
  FTargetForm = TargetFormOf(owner);
  // Without a form there is no window to make glass: the component keeps
  // what is written to it and leaves the shared library alone.
  if (FTargetForm == nullptr) {
    return;
  }
  FSavedExStyle = GetWindowLongA(FTargetForm->GetHandle(), GWL_EXSTYLE);
  DwmLibrary = nullptr;
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExA(&version) != FALSE && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
      version.dwMajorVersion >= 5) {
    FDwmReference.Reset(LoadLibraryA("dwmapi.dll"));
    DwmLibrary = FDwmReference.Get();
  }
  if (DwmLibrary == nullptr) {
    return;
  }
  DwmIsCompositionEnabledEntry =
      Lookup<TDwmIsCompositionEnabled>(DwmLibrary, "DwmIsCompositionEnabled");
  DwmExtendFrameIntoClientAreaEntry =
      Lookup<TDwmExtendFrameIntoClientArea>(DwmLibrary, "DwmExtendFrameIntoClientArea");
  SetLayeredWindowAttributesEntry = Lookup<TSetLayeredWindowAttributes>(
      GetModuleHandleA("user32.dll"), "SetLayeredWindowAttributes");
  FBlurThread = std::make_unique<TDoBlurThread>();
  FBlurThread->SetDoBlur([this](TObject*) { DoBlur(); });
  FBlurThread->Start();
}

TAeroGlass::~TAeroGlass() {
  if (FBlurThread != nullptr) {
    FBlurThread->Terminate();
    FBlurThread->WaitFor();
    FBlurThread->RemoveQueuedEvents();
    FBlurThread.reset();
  }
  if (FGlassActive) {
    FTargetForm->OnPaint = FOldOnPaint;
    FTargetForm->WindowProc = FOldWindowProc;
  }
}

void TAeroGlass::SetBlurColorKey(TColor color) {
  FBlurColorKey = color;
  if (FGlassActive) {
    ApplyColorKey(FBlurColorKey);
    RedrawForm();
  }
}

void TAeroGlass::SetMarginLeft(std::int32_t pixels) {
  FMarginLeft = pixels < 0 ? 0 : pixels;
  MarginChanged();
}

void TAeroGlass::SetMarginTop(std::int32_t pixels) {
  FMarginTop = pixels < 0 ? 0 : pixels;
  MarginChanged();
}

void TAeroGlass::SetMarginRight(std::int32_t pixels) {
  FMarginRight = pixels < 0 ? 0 : pixels;
  MarginChanged();
}

void TAeroGlass::SetMarginBottom(std::int32_t pixels) {
  FMarginBottom = pixels < 0 ? 0 : pixels;
  MarginChanged();
}

void TAeroGlass::MarginChanged() {
  // Under a sheet of glass the margins wait until the sheet is taken away.
  if (FGlassActive && !FSheetOfGlass) {
    ExtendFrame(FMarginLeft, FMarginTop, FMarginRight, FMarginBottom);
    RedrawForm();
  }
}

void TAeroGlass::SetSheetOfGlass(bool sheet) {
  FSheetOfGlass = sheet;
  if (FGlassActive) {
    ExtendFrameAsSet();
    RedrawForm();
  }
}

void TAeroGlass::DoBlur() {
  // The activation is once only, and never for a component on its way out.
  if (FGlassActive || IsDestroying() || FTargetForm == nullptr) {
    return;
  }
  ExtendFrameAsSet();
  ApplyColorKey(FBlurColorKey);
  FOldOnPaint = FTargetForm->OnPaint;
  FTargetForm->OnPaint = [this](TObject* sender) { GlassPaint(sender); };
  FOldWindowProc = FTargetForm->WindowProc;
  FTargetForm->WindowProc = [this](TMessage& message) { GlassWindowProc(message); };
  FGlassActive = true;
  RedrawForm();
}

void TAeroGlass::ExtendFrameAsSet() {
  if (FSheetOfGlass) {
    ExtendFrame(kWholeClientArea, kWholeClientArea, kWholeClientArea, kWholeClientArea);
  } else {
    ExtendFrame(FMarginLeft, FMarginTop, FMarginRight, FMarginBottom);
  }
}

void TAeroGlass::ExtendFrame(std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom) {
  if (DwmLibrary == nullptr || DwmIsCompositionEnabledEntry == nullptr ||
      DwmExtendFrameIntoClientAreaEntry == nullptr || !CompositionOn()) {
    return;
  }
  TGlassMargins margins{};
  margins.cxLeftWidth = left;
  margins.cxRightWidth = right;
  margins.cyTopHeight = top;
  margins.cyBottomHeight = bottom;
  DwmExtendFrameIntoClientAreaEntry(FTargetForm->GetHandle(), &margins);
}

void TAeroGlass::ApplyColorKey(TColor color) {
  const HWND window = FTargetForm->GetHandle();
  if (DwmLibrary != nullptr && DwmIsCompositionEnabledEntry != nullptr &&
      SetLayeredWindowAttributesEntry != nullptr && CompositionOn()) {
    SetWindowLongA(window, GWL_EXSTYLE, FSavedExStyle | WS_EX_LAYERED);
    SetLayeredWindowAttributesEntry(window, static_cast<COLORREF>(color), 0, LWA_COLORKEY);
  } else {
    // Also takes back a layered style from when composition was on.
    SetWindowLongA(window, GWL_EXSTYLE, FSavedExStyle);
  }
}

void TAeroGlass::RedrawForm() {
  RedrawWindow(FTargetForm->GetHandle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void TAeroGlass::GlassPaint(TObject* sender) {
  if (FOldOnPaint) {
    FOldOnPaint(sender);
  }
  if (!FGlassActive || DwmLibrary == nullptr || DwmIsCompositionEnabledEntry == nullptr ||
      !CompositionOn()) {
    return;
  }
  if (!FSheetOfGlass && FMarginLeft == 0 && FMarginTop == 0 && FMarginRight == 0 &&
      FMarginBottom == 0) {
    return;
  }
  TCanvas& canvas = FTargetForm->GetCanvas();
  // The canvas gets its own brush and pen back on every way out.
  ScopeGuard restore([&canvas, brush = canvas.Brush(), pen = canvas.Pen()] {
    canvas.Brush().Assign(brush);
    canvas.Pen().Assign(pen);
  });
  TBrush brush;
  brush.SetStyle(bsSolid);
  brush.SetColor(FBlurColorKey);
  TPen pen;
  pen.SetStyle(psSolid);
  pen.SetColor(FBlurColorKey);
  canvas.Brush().Assign(brush);
  canvas.Pen().Assign(pen);

  const int width = FTargetForm->GetClientWidth();
  const int height = FTargetForm->GetClientHeight();
  if (FSheetOfGlass) {
    canvas.Rectangle(0, 0, width, height);
    return;
  }
  if (FMarginLeft > 0) {
    canvas.Rectangle(0, 0, FMarginLeft, height);
  }
  if (FMarginTop > 0) {
    canvas.Rectangle(0, 0, width, FMarginTop);
  }
  if (FMarginRight > 0) {
    canvas.Rectangle(width - FMarginRight, 0, width, height);
  }
  if (FMarginBottom > 0) {
    canvas.Rectangle(0, height - FMarginBottom, width, height);
  }
}

void TAeroGlass::GlassWindowProc(TMessage& message) {
  if (FOldWindowProc) {
    FOldWindowProc(message);
  } else {
    FTargetForm->WndProc(message);
  }
  if (!FGlassActive) {
    return;
  }
  switch (message.Msg) {
    case WM_SIZE:
      RedrawForm();
      break;
    case WM_NCHITTEST:
      DragCheck(message);
      break;
    case WM_THEMECHANGED:
    case WM_DWMCOMPOSITIONCHANGED:
    case WM_DWMNCRENDERINGCHANGED:
      SetWindowLongA(FTargetForm->GetHandle(), GWL_EXSTYLE, FSavedExStyle);
      ApplyColorKey(FBlurColorKey);
      // A frame extension counts only when it changes, so the old one goes first.
      ExtendFrame(0, 0, 0, 0);
      ExtendFrameAsSet();
      RedrawForm();
      break;
    default:
      break;
  }
}

void TAeroGlass::DragCheck(const TMessage& hitTest) {
  if (DwmLibrary == nullptr || DwmIsCompositionEnabledEntry == nullptr) {
    return;
  }
  if (FDragGlass == dgNone) {
    return;
  }
  if (hitTest.Result != HTCLIENT) {
    return;
  }
  const HWND window = FTargetForm->GetHandle();
  if (IsIconic(window) != FALSE) {
    return;
  }
  if (!CursorOverGlass()) {
    return;
  }
  if (!CompositionOn()) {
    return;
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  if (placement.showCmd == SW_HIDE || placement.showCmd == SW_SHOWMAXIMIZED ||
      placement.showCmd == SW_MINIMIZE) {
    return;
  }
  ReleaseCapture();
  // Through the form's own procedure, so that the hooks see it and the
  // system moves the window as if its caption were dragged.
  FTargetForm->Perform(WM_SYSCOMMAND, static_cast<WPARAM>(SC_MOVE) + static_cast<WPARAM>(HTCAPTION),
                       0);
}

bool TAeroGlass::CursorOverGlass() {
  if (FDragGlass == dgForm || FSheetOfGlass) {
    return true;
  }
  const HWND window = FTargetForm->GetHandle();
  POINT cursor{};
  RECT windowRect{};
  RECT clientRect{};
  GetCursorPos(&cursor);
  GetWindowRect(window, &windowRect);
  GetClientRect(window, &clientRect);
  int x = cursor.x - windowRect.left - clientRect.left;
  int y = cursor.y - windowRect.top - clientRect.top;
  switch (FTargetForm->GetBorderStyle()) {
    case bsNone:
      break;
    case bsSingle:
      x -= 1;
      y -= GetSystemMetrics(SM_CYCAPTION) + 1;
      break;
    case bsSizeable:
      x -= GetSystemMetrics(SM_CXFRAME);
      y -= GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
      break;
    case bsDialog:
      x -= GetSystemMetrics(SM_CXDLGFRAME);
      y -= GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
      break;
    case bsToolWindow:
      x -= 1;
      y -= GetSystemMetrics(SM_CYSMCAPTION) + 1;
      break;
    case bsSizeToolWin:
      x -= GetSystemMetrics(SM_CXFRAME);
      y -= GetSystemMetrics(SM_CYSMCAPTION) + GetSystemMetrics(SM_CYFRAME);
      break;
  }
  const int width = clientRect.right - clientRect.left;
  const int height = clientRect.bottom - clientRect.top;
  const auto within = [](int value, int low, int high) { return low <= value && value <= high; };
  return (FMarginLeft > 0 && within(x, 0, FMarginLeft) && within(y, 0, height)) ||
         (FMarginTop > 0 && within(x, 0, width) && within(y, 0, FMarginTop)) ||
         (FMarginRight > 0 && within(x, width - FMarginRight, width) && within(y, 0, height)) ||
         (FMarginBottom > 0 && within(x, 0, width) && within(y, height - FMarginBottom, height));
}
