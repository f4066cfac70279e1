# The header of a Netpbm picture (P2, P3, P5, P6), read as its format
# gives it: the magic, then width, height and maxval, each after white
# space or comments (# to the line's end).


def netpbm_header(data):
    """The magic, [width, height, maxval], and where the header's last
    field ends (the one white-space byte before a binary picture's samples
    follows it)."""
    fields, at = [], 2
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[at:end]))
        at = end
    return data[:2], fields, at
