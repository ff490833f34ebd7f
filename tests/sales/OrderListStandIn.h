#pragma once

#include <QWidget>

// Stands in for the order list in the working pane: it takes "添加交易记录" itself.
class OrderListStandIn : public QWidget
{
    Q_OBJECT

public:
    int added = 0;

public Q_SLOTS:
    void AddTransaction() { ++added; }
};
