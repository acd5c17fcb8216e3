//! Mode 2 of xamo done with the aho-corasick crate: single pass, leftmost-first, the earlier
//! dictionary entry winning at a position, and no match starting on the trail byte of a
//! double-byte Shift-JIS character.
//!
//! usage: aho-mode2 DICT IN OUT
//!   DICT  CP932 dictionary, one entry per CRLF line: find TAB replacement (a backslash
//!         before the tab puts it into the find text; in the replacement \t is a tab,
//!         \n is CRLF and \\ a backslash); lines starting with // and empty lines skipped
//!   IN    CP932 text with CRLF line ends; OUT the result
use aho_corasick::{AhoCorasickBuilder, MatchKind};
use std::io::Write;

fn is_lead(b: u8) -> bool {
    (0x81..=0x9F).contains(&b) || (0xE0..=0xFC).contains(&b)
}

/// Splits one dictionary line at its first unescaped tab, walking by characters.
fn split_entry(line: &[u8]) -> Option<(Vec<u8>, Vec<u8>)> {
    let mut find = Vec::new();
    let mut i = 0;
    while i < line.len() {
        let c = line[i];
        if is_lead(c) && i + 1 < line.len() {
            find.extend_from_slice(&line[i..i + 2]);
            i += 2;
            continue;
        }
        if c == b'\t' {
            if find.last() == Some(&b'\\') && ends_with_single_backslash(&line[..i]) {
                find.pop();
                find.push(b'\t');
                i += 1;
                continue;
            }
            return Some((find, unescape(&line[i + 1..])));
        }
        find.push(c);
        i += 1;
    }
    None
}

/// Whether the text ends with a backslash that is a character of its own.
fn ends_with_single_backslash(text: &[u8]) -> bool {
    let mut i = 0;
    let mut last_single = false;
    while i < text.len() {
        if is_lead(text[i]) && i + 1 < text.len() {
            last_single = false;
            i += 2;
        } else {
            last_single = text[i] == b'\\';
            i += 1;
        }
    }
    last_single
}

fn unescape(text: &[u8]) -> Vec<u8> {
    let mut out = Vec::with_capacity(text.len());
    let mut i = 0;
    while i < text.len() {
        let c = text[i];
        if is_lead(c) && i + 1 < text.len() {
            out.extend_from_slice(&text[i..i + 2]);
            i += 2;
        } else if c == b'\\' && i + 1 < text.len() {
            match text[i + 1] {
                b't' => { out.push(b'\t'); i += 2; }
                b'n' => { out.extend_from_slice(b"\r\n"); i += 2; }
                b'\\' => { out.push(b'\\'); i += 2; }
                _ => { out.push(c); i += 1; }
            }
        } else {
            out.push(c);
            i += 1;
        }
    }
    out
}

fn main() {
    let args: Vec<String> = std::env::args().collect();
    if args.len() != 4 {
        eprintln!("usage: aho-mode2 DICT IN OUT");
        std::process::exit(2);
    }
    let dict = std::fs::read(&args[1]).expect("dictionary");
    let mut finds = Vec::new();
    let mut replaces = Vec::new();
    for line in dict.split(|&b| b == b'\n') {
        let line = line.strip_suffix(b"\r").unwrap_or(line);
        if line.is_empty() || line.starts_with(b"//") {
            continue;
        }
        if let Some((f, r)) = split_entry(line) {
            finds.push(f);
            replaces.push(r);
        }
    }
    let ac = AhoCorasickBuilder::new()
        .match_kind(MatchKind::LeftmostFirst)
        .dfa(true)
        .build(&finds);

    let text = std::fs::read(&args[2]).expect("input");
    let file = std::fs::File::create(&args[3]).expect("output");
    let mut out = std::io::BufWriter::with_capacity(1 << 20, file);
    // `boundary` is a character boundary at or before every position still to be searched.
    let mut boundary = 0usize;
    let mut copied = 0usize;
    let mut pos = 0usize;
    while let Some(m) = ac.find(&text[pos..]) {
        let start = pos + m.start();
        while boundary < start {
            boundary += if is_lead(text[boundary]) { 2 } else { 1 };
        }
        if boundary != start {
            pos = start + 1; // a trail byte: the next match must start after it
            continue;
        }
        let end = pos + m.end();
        out.write_all(&text[copied..start]).unwrap();
        out.write_all(&replaces[m.pattern()]).unwrap();
        copied = end;
        pos = end;
        boundary = end;
    }
    out.write_all(&text[copied..]).unwrap();
    out.flush().unwrap();
}
