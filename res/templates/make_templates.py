#!/usr/bin/env python3
"""Writes the default print templates (one .grf and its companion .ini per bill kind) into
this folder. Run it after changing a layout here; the program ships the files it writes.

Every template is an A4 bill laid out like an ordinary Chinese business form: the title, the
bill number and date, a block of the counterpart's data, the line table, totals (with the amount
in capital numerals for priced bills), remarks, signature lines and page numbers.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

WIDTH = 180.0  # A4 less 15 mm margins left and right
ROW = 7.0      # height of a row of the data block and of a detail row
LABEL = 24.0   # width of a label cell of the data block
GREY = "#e8e8e8"

PRICED = [  # field, width, align, format
    ("序号", 8, "center", ""),
    ("产品编号", 20, "left", ""),
    ("产品名称", 30, "left", ""),
    ("规格", 24, "left", ""),
    ("型号", 20, "left", ""),
    ("单位", 10, "center", ""),
    ("数目", 14, "right", ""),
    ("折扣", 12, "right", ""),
    ("单价", 18, "right", "%.2f"),
    ("总价", 24, "right", "%.2f"),
]
STORAGE = [
    ("序号", 12, "center", ""),
    ("产品编号", 28, "left", ""),
    ("产品名称", 52, "left", ""),
    ("规格", 30, "left", ""),
    ("单位", 14, "center", ""),
    ("数目", 20, "right", ""),
    ("仓库", 24, "center", ""),
]
PRICED_FIELDS = ["序号", "产品名称", "产品编号", "规格", "型号", "单位", "数目", "折扣", "单价", "总价"] + [
    "自定义%d" % i for i in range(1, 13)]
STORAGE_FIELDS = ["序号", "产品名称", "产品编号", "规格", "型号", "单位", "数目"] + [
    "自定义%d" % i for i in range(1, 13)] + ["仓库"]

# The bills whose total is an agreed amount the user may type over (订单金额, 报价总额, 退款金额):
# their total and its capitals print that amount, which the program gives as parameters bound to
# these bill fields, and a note names both amounts when it differs from the sum of the lines.
AGREED = {"order", "quotation", "contract", "return"}
AGREED_TOTAL = ("合计金额", "billtotal")
AGREED_CAPITAL = ("合计金额大写", "billtotalcapital")
AGREED_NOTE = ("金额说明", "billtotalnote")

# kind: resource name, title, line layout, (number label, field), (date label, field),
# data rows [(label, field) or two of them], large text boxes [(label, field, height)],
# signature captions.
KINDS = [
    ("order", "销售订单", PRICED, ("订单编号", "sellno"), ("成交日期", "donetime"),
     [[("客户名称", "compname"), ("联系人", "contactorname")],
      [("联系电话", "compphone"), ("传真", "fax")],
      [("客户地址", "addr")],
      [("业务员", "seller"), ("订单金额", "doneprice")]],
     [("备注", "summary", 12)], ["制单人", "审核人", "客户签字（盖章）"]),
    ("quotation", "报价单", PRICED, ("报价单号", "declarepriceno"), ("报价日期", "declaretime"),
     [[("客户名称", "compname"), ("联系人", "contactorname")],
      [("联系电话", "phone"), ("客户类型", "customertype")],
      [("报价人", "declarepersion"), ("有效期至", "declareendtime")]],
     [("备注", "summary", 12)], ["报价人", "审核人", "客户确认（盖章）"]),
    ("contract", "销售合同", PRICED, ("合同编号", "contactno"), ("签订日期", "declaretime"),
     [[("甲方（买方）", "compname"), ("联系人", "contactorname")],
      [("联系电话", "phone"), ("报价单号", "declarepriceno")],
      [("乙方代表", "declarepersion"), ("有效期至", "declareendtime")]],
     [("约定事项", "summary", 20)], ["甲方（盖章）", "乙方（盖章）"]),
    ("delivery", "发货单", PRICED, ("发货编号", "sendno"), ("发货时间", "deliverytime"),
     [[("收货单位", "recvname"), ("联系人", "contactorname")],
      [("联系电话", "contactorphone"), ("传真", "fax")],
      [("收货地址", "recvaddr")],
      [("发货方式", "deliverymethod"), ("物流公司", "expresscompname")],
      [("物流单号", "deliverno"), ("邮寄费用", "fees")],
      [("发货人", "deliverypersion"), ("发货人电话", "deliveryphone")],
      [("到货时间", "arrivetime")]],
     [("备注", "summary", 12)], ["发货人", "仓库", "收货人签收"]),
    ("outstorage", "出库单", STORAGE, ("出库单号", "outstorageno"), ("出库时间", "outtime"),
     [[("出库主题", "outstoragetitle")],
      [("仓库名称", "storagename"), ("关联订单", "asstradetitle")],
      [("经办人", "outpersion"), ("填单人", "addpersion")],
      [("填单时间", "addtime")]],
     [("备注", "summary", 12)], ["经办人", "仓库管理员", "领料人"]),
    ("return", "退货单", PRICED, ("退货单号", "returnno"), ("退货时间", "returntime"),
     [[("单位名称", "compname"), ("联系人", "contactorname")],
      [("联系电话", "compphone"), ("传真", "compfax")],
      [("关联订单", "asstrade"), ("销售人员", "sellor")],
      [("退货方式", "returngoodsmethod"), ("退货地址", "returngoodsaddr")],
      [("退款金额", "returnmoney"), ("退款方式", "returnmoneymethod")],
      [("退货原因", "returnreason")],
      [("添加人", "addperson")]],
     [("备注", "summary", 12)], ["经办人", "审核人", "客户签字（盖章）"]),
    ("complaint", "客户投诉处理单", None, None, ("处理时间", "time"),
     [[("单位名称", "compname"), ("联系人", "contactorname")],
      [("紧急程度", "mergedep"), ("处理状态", "status")],
      [("处理人", "donepers")]],
     [("投诉原因", "reason", 30), ("处理意见", "donesuggest", 30), ("处理结果", "doneresult", 30),
      ("备注", "summary", 15)], ["处理人", "客户确认"]),
    ("purchase", "采购单", PRICED, ("采购单号", "purchaseno"), ("采购时间", "purchasetime"),
     [[("采购主题", "purchasetilte")],
      [("供应商", "supplier"), ("联系人", "contactor")],
      [("电话", "phone"), ("传真", "fax")],
      [("采购人", "purchasepersion"), ("添加人", "addpersion")]],
     [("备注", "summary", 12)], ["采购人", "审核人", "供应商确认（盖章）"]),
    ("instorage", "入库单", STORAGE, ("入库单号", "instorageno"), ("入库时间", "intime"),
     [[("入库主题", "instoragetitle")],
      [("库存名称", "storagename"), ("入库人", "inpersion")],
      [("关联采购", "asspurchase"), ("关联退货", "assreturngoods")],
      [("填单人", "addpersion"), ("填单时间", "addtime")]],
     [("备注", "summary", 12)], ["入库人", "仓库管理员", "审核人"]),
]


def box(kind, x, y, w, h, **extra):
    c = {"type": kind, "x": x, "y": y, "width": w, "height": h}
    c.update({k: v for k, v in extra.items() if v not in (None, "", False)})
    return c


def cell(kind, x, y, w, h, back=None, **extra):
    return box(kind, x, y, w, h, border={"sides": "ltrb"}, backColor=back, **extra)


def label_cell(x, y, w, h, text):
    return cell("staticBox", x, y, w, h, back=GREY, text=text, align="center")


def value_cell(x, y, w, h, parameter, wrap=False):
    return cell("staticBox", x, y, w, h, parameter=parameter, wordWrap=wrap,
                valign="top" if wrap else None)


def spaced(title):
    return " ".join(title) if len(title) <= 4 else title


def make(kind):
    name, title, lines, number, date, rows, boxes, signatures = kind
    bindings = []  # (bill field, parameter)
    params = []

    def param(label, field):
        bindings.append((field, label))
        if label in params:
            return label
        params.append(label)
        return label

    header = []
    header.append(box("staticBox", 0, 0, WIDTH, 12, text=spaced(title), align="center",
                      font={"size": 20, "bold": True}))
    header.append(box("line", 55, 13, 70, 0, border={"width": 0.5}))
    header.append(box("line", 55, 14, 70, 0, border={"width": 0.2}))
    y = 16.5
    if number:
        header.append(box("staticBox", 0, y, 22, 6, text=number[0] + "："))
        header.append(box("staticBox", 22, y, 80, 6, parameter=param(number[0], number[1]),
                          font={"bold": True}))
    if date:
        header.append(box("staticBox", 108, y, 24, 6, text=date[0] + "：", align="right"))
        header.append(box("staticBox", 132, y, 48, 6, parameter=param(date[0], date[1])))
    y += 7.5
    half = WIDTH / 2
    for row in rows:
        if len(row) == 1:
            (label, field), = row
            header.append(label_cell(0, y, LABEL, ROW, label))
            header.append(value_cell(LABEL, y, WIDTH - LABEL, ROW, param(label, field)))
        else:
            for i, (label, field) in enumerate(row):
                x = i * half
                header.append(label_cell(x, y, LABEL, ROW, label))
                header.append(value_cell(x + LABEL, y, half - LABEL, ROW, param(label, field)))
        y += ROW
    bands = [{"type": "reportHeader", "height": y + 3, "controls": header}]

    footer = []
    fy = 0.0
    fields = []
    if lines:
        fields = PRICED_FIELDS if lines is PRICED else STORAGE_FIELDS
        titles, detail = [], []
        x = 0.0
        # Ten priced columns fit the page in a slightly smaller type.
        small = {"size": 9} if lines is PRICED else None
        for field, width, align, fmt in lines:
            titles.append(cell("staticBox", x, 0, width, 8, back=GREY, text=field, align="center",
                               font={"bold": True, **(small or {})}))
            detail.append(cell("fieldBox", x, 0, width, ROW, field=field, align=align, format=fmt,
                               wordWrap=align == "left", font=small))
            x += width
        bands.append({"type": "columnTitles", "height": 8, "controls": titles})
        bands.append({"type": "detail", "height": ROW, "canGrow": True, "controls": detail})

        # The totals row: "合  计" across the columns before 数目, then the sums.
        label_width = 0.0
        for field, width, align, fmt in lines:
            if field == "数目":
                break
            label_width += width
        footer.append(cell("staticBox", 0, 0, label_width, 8, back=GREY, text="合  计", align="center",
                           font={"bold": True}))
        x = label_width
        started = False
        agreed = lines is PRICED and name in AGREED
        for field, width, align, fmt in lines:
            if field == "数目":
                started = True
            if not started:
                continue
            if agreed and field == "总价":
                footer.append(cell("staticBox", x, 0, width, 8, parameter=param(*AGREED_TOTAL), align="right",
                                   font={"bold": True}))
            elif field == "数目" and lines is STORAGE:
                # Stock lines may be in different units: the form gives the total it may add up.
                footer.append(cell("staticBox", x, 0, width, 8, parameter=param("数目合计", "quantitytotal"),
                                   align="right", font={"bold": True}))
            elif field in ("数目", "总价"):
                footer.append(cell("summaryBox", x, 0, width, 8, field=field, format=fmt, align="right",
                                   font={"bold": True}))
            else:
                footer.append(cell("staticBox", x, 0, width, 8))
            x += width
        fy = 8.0
        if lines is PRICED:
            footer.append(label_cell(0, fy, 40, 8, "合计金额（大写）"))
            if agreed:
                footer.append(cell("staticBox", 40, fy, WIDTH - 40, 8, parameter=param(*AGREED_CAPITAL),
                                   font={"bold": True}))
            else:
                footer.append(cell("summaryBox", 40, fy, WIDTH - 40, 8, field="总价", format="大写金额",
                                   font={"bold": True}))
            fy += 8.0
        if agreed:
            footer.append(box("staticBox", 0, fy, WIDTH, 6, parameter=param(*AGREED_NOTE), align="right",
                              font={"size": 9}))
            fy += 6.0
    for label, field, height in boxes:
        footer.append(label_cell(0, fy, LABEL, height, label))
        footer.append(value_cell(LABEL, fy, WIDTH - LABEL, height, param(label, field), wrap=True))
        fy += height
    fy += 8.0
    step = WIDTH / len(signatures)
    for i, caption in enumerate(signatures):
        # The caption as wide as its text (a Chinese character is about 3.6 mm at 10 pt), then the
        # line to sign on.
        x = i * step
        width = round(len(caption + "：") * 3.6 + 2.5, 1)
        footer.append(box("staticBox", x, fy, width, 7, text=caption + "：", align="right"))
        footer.append(box("line", x + width, fy + 6.5, step - width - 6, 0, border={"width": 0.2}))
    fy += 10.0
    bands.append({"type": "reportFooter", "height": fy, "controls": footer})

    page_footer = [
        box("memoBox", 0, 2, WIDTH, 6, align="center", font={"size": 9},
            text="第 [#SystemVar(PageNumber)#] 页  共 [#SystemVar(PageCount)#] 页"),
        box("memoBox", WIDTH - 60, 2, 60, 6, align="right", font={"size": 8}, textColor="#666666",
            text="打印日期：[#SystemVar(CurrentDate)#]"),
    ]
    bands.append({"type": "pageFooter", "height": 8, "controls": page_footer})

    document = {
        "type": "pelto-print-template",
        "version": 1,
        "title": title,
        "page": {"width": 210, "height": 297,
                 "margins": {"left": 15, "top": 12, "right": 15, "bottom": 12}},
        "font": {"family": "WenQuanYi Micro Hei", "size": 10},
        "parameters": [{"name": p} for p in params],
        "fields": fields,
        "bands": bands,
    }
    with open(os.path.join(HERE, name + ".grf"), "w", encoding="utf-8") as f:
        json.dump(document, f, ensure_ascii=False, indent=2)
        f.write("\n")
    with open(os.path.join(HERE, name + ".ini"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("[Param]\n")
        for field, parameter in bindings:
            f.write("%s=%s\n" % (field, parameter))


for k in KINDS:
    make(k)
