/*
 * Makes a box pointer a value type: each copy owns one AddRef, which reset and destruction
 * release. get and operator-> hand out the pointer without adding a reference.
 */
#pragma once

namespace XmegaBox {

// Holds one reference on a reference-counted box (AddRef/Release) for its
// own lifetime.
template <typename Box>
class Reference
{
public:
    Reference() = default;
    explicit Reference(Box *box) : m_box(box)
    {
        if (m_box)
            m_box->AddRef();
    }
    Reference(const Reference &other) : Reference(other.m_box) {}
    Reference &operator=(const Reference &other)
    {
        // Adding the new reference before releasing the old one keeps self-assignment from
        // releasing the box's last reference.
        if (other.m_box)
            other.m_box->AddRef();
        reset();
        m_box = other.m_box;
        return *this;
    }
    ~Reference() { reset(); }
    void reset()
    {
        if (m_box)
            m_box->Release();
        m_box = nullptr;
    }
    Box *get() const { return m_box; }
    Box *operator->() const { return m_box; }
    explicit operator bool() const { return m_box != nullptr; }

private:
    Box *m_box = nullptr;
};

} // namespace XmegaBox
