#pragma once

// Registers the quotation list ("报价管理") and the customer editor's "报价记录" tab.
void RegisterQuotationWindows();
