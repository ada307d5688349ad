#pragma once

// Declares a record field with its getter and setter (getName/setName), the naming every record of the
// program uses. The field's default follows the macro: PS_FIELD(int, FrameSize) = 10;
#define PS_FIELD(Type, Name)                                   \
public:                                                        \
    Type get##Name() const { return m_##Name; }                \
    void set##Name(const Type &value) { m_##Name = value; }    \
                                                               \
private:                                                       \
    Type m_##Name
