#pragma once

#include <QBoxLayout>

// Box layouts without spacing or margins, the building blocks of the cards'
// fixed-pixel layouts.
class TightVBoxLayout : public QVBoxLayout
{
public:
    TightVBoxLayout();
};

class TightHBoxLayout : public QHBoxLayout
{
public:
    TightHBoxLayout();
};
