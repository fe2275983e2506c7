#pragma once

namespace QELVizCore {

/// The host's 3D view as a renderer sees it: whether it is ready to show a scene, and a flag a
/// renderer may set. Not synchronised: set it up before renderers use it.
class AView3D {
public:
    virtual ~AView3D() = default;
    virtual bool IsReady() const { return ready_; }
    virtual void SetViewFlag(bool on) { flag_ = on; }
    bool GetViewFlag() const { return flag_; }
    void SetReady(bool ready) { ready_ = ready; }

private:
    bool ready_ = true;
    bool flag_ = false;
};

/// Gives access to the view; may have none (null). The view is not owned.
class AView3DAdapter {
public:
    explicit AView3DAdapter(AView3D* view = nullptr) : view_(view) {}
    virtual ~AView3DAdapter() = default;
    virtual AView3D* GetView() const { return view_; }
    void SetView(AView3D* view) { view_ = view; }

private:
    AView3D* view_;
};

} // namespace QELVizCore
