// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
// The reading cursor: moves the focus from line to line, heading, table, link or cell, and names
// what it reaches so that a screen reader reading only the focus says it whole. It runs in a
// world of the program's own: the page's scripts can neither see nor call it. What it sets on
// an element it takes back as it leaves.
(function () {
    'use strict';
    if (window.rungsmithCursor)
        return;

    const HEADINGS = 'h1, h2, h3, h4, h5, h6';
    const SKIPPED = new Set(['SCRIPT', 'STYLE', 'TEMPLATE', 'NOSCRIPT', 'INPUT', 'SELECT', 'TEXTAREA',
        'BUTTON', 'IFRAME', 'OBJECT', 'EMBED', 'CANVAS', 'SVG', 'svg', 'VIDEO', 'AUDIO']);
    // Where the focus sits while the keys are the page's own: a form field, or a widget
    // that takes arrows and letters itself.
    const FIELD_ROLES = new Set(['textbox', 'searchbox', 'combobox', 'listbox', 'slider',
        'spinbutton', 'radiogroup', 'radio', 'menu', 'menubar', 'menuitem', 'tree', 'treegrid',
        'grid', 'tablist', 'tab', 'option', 'application']);

    let current = null;
    let restore = null;

    const clean = (text) => (text || '').replace(/\s+/g, ' ').trim();

    function hidden(el) {
        if (el.closest('[aria-hidden="true"], [hidden]'))
            return true;
        return getComputedStyle(el).visibility === 'hidden' || el.getClientRects().length === 0;
    }

    function inline(el) {
        const display = getComputedStyle(el).display;
        return display.startsWith('inline') || display === 'contents';
    }

    // The text an element shows itself, without that of its blocks.
    function ownText(el) {
        let text = '';
        for (const node of el.childNodes) {
            if (node.nodeType === Node.TEXT_NODE)
                text += node.data;
            else if (node.nodeType === Node.ELEMENT_NODE && !SKIPPED.has(node.tagName)) {
                if (inline(node))
                    text += ' ' + (node.innerText || node.getAttribute('alt') || '') + ' ';
                else
                    text += ' ';
            }
        }
        return clean(text);
    }

    function isHeading(el) {
        return el.matches(HEADINGS) || el.getAttribute('role') === 'heading';
    }

    function headingLevel(el) {
        const level = parseInt(el.getAttribute('aria-level') || el.tagName.substring(1), 10);
        return level >= 1 && level <= 9 ? level : 2;
    }

    function field(el) {
        if (!el || el === document.body || el === document.documentElement)
            return false;
        if (el.isContentEditable || el.matches('input, select, textarea, button, audio, video'))
            return true;
        return FIELD_ROLES.has(el.getAttribute('role'));
    }

    // Blocks whose text is one line even with blocks inside them.
    const LINE_BLOCKS = 'p, li, dt, dd, caption, figcaption, summary, legend, blockquote, pre, address';

    function lines() {
        const found = [];
        const visit = (el) => {
            if (SKIPPED.has(el.tagName) || el.getAttribute('aria-hidden') === 'true')
                return;
            const style = getComputedStyle(el);
            if (style.display === 'none')
                return;
            if (el.tagName === 'TR' || isHeading(el)) {
                if (!hidden(el) && clean(el.innerText))
                    found.push(el);
                return;
            }
            const shown = style.visibility !== 'hidden';
            const blocks = Array.from(el.children).filter((child) => !inline(child));
            if (inline(el) || !ownText(el)) {
                blocks.forEach(visit);
                return;
            }
            if (shown && (blocks.length === 0 || el.matches(LINE_BLOCKS))) {
                found.push(el);
                blocks.forEach(visit);
                return;
            }
            // Text beside blocks: each element of it is a line of its own.
            for (const child of el.children) {
                if (!inline(child))
                    visit(child);
                else if (shown && !SKIPPED.has(child.tagName) && clean(child.innerText) && !hidden(child))
                    found.push(child);
            }
        };
        if (document.body)
            visit(document.body);
        return found;
    }

    function items(kind) {
        if (kind === 'line')
            return lines();
        const selector = { heading: HEADINGS + ', [role="heading"]', table: 'table',
            link: 'a[href], [role="link"]' }[kind];
        return Array.from(document.querySelectorAll(selector)).filter((el) => !hidden(el)
            && !(kind === 'table' && (el.rows.length === 0 || /^(presentation|none)$/.test(el.getAttribute('role')))));
    }

    function follows(el, from) {
        const position = from.compareDocumentPosition(el);
        return (position & Node.DOCUMENT_POSITION_FOLLOWING) !== 0
            && (position & Node.DOCUMENT_POSITION_CONTAINS) === 0;
    }

    function precedes(el, from) {
        const position = from.compareDocumentPosition(el);
        return (position & Node.DOCUMENT_POSITION_PRECEDING) !== 0
            && (position & Node.DOCUMENT_POSITION_CONTAINS) === 0;
    }

    // Where the reading goes on from: the cursor, else the page's focus.
    function origin() {
        const active = document.activeElement;
        if (current && current.isConnected && (active === current || active === document.body))
            return current;
        if (active && active !== document.body && active !== document.documentElement)
            return active;
        return null;
    }

    function columns(table) {
        let most = 0;
        for (const row of table.rows) {
            let width = 0;
            for (const cell of row.cells)
                width += cell.colSpan || 1;
            most = Math.max(most, width);
        }
        return most;
    }

    // The column's name of each column of a table: its header row's cells.
    function columnNames(table) {
        const head = (table.tHead && table.tHead.rows[0])
            || Array.from(table.rows).find((row) => row.cells.length
                && Array.from(row.cells).every((cell) => cell.tagName === 'TH'));
        const names = [];
        if (!head)
            return { row: null, names };
        for (const cell of head.cells) {
            for (let i = 0; i < (cell.colSpan || 1); ++i)
                names.push(clean(cell.innerText));
        }
        return { row: head, names };
    }

    function cellColumn(cell) {
        let column = 0;
        for (const other of cell.parentElement.cells) {
            if (other === cell)
                return column;
            column += other.colSpan || 1;
        }
        return column;
    }

    function cellName(cell, names) {
        const text = clean(cell.innerText);
        const column = names[cellColumn(cell)];
        if (cell.tagName === 'TH' || !column || column === text)
            return text;
        return column + ' ' + text;
    }

    function rowName(row) {
        const table = row.closest('table');
        const { row: head, names } = table ? columnNames(table) : { row: null, names: [] };
        const parts = Array.from(row.cells).map((cell) => (row === head ? clean(cell.innerText)
                                                                          : cellName(cell, names)));
        return parts.filter((part) => part).join(', ');
    }

    function tableName(table) {
        const named = table.caption ? clean(table.caption.innerText) : clean(table.getAttribute('aria-label'));
        if (named)
            return named;
        const before = items('heading').filter((heading) => precedes(heading, table));
        return before.length ? clean(before[before.length - 1].innerText) : '';
    }

    function tableSummary(table) {
        const rows = table.rows.length;
        const size = (rows === 1 ? '1 row' : rows + ' rows') + ', '
            + (columns(table) === 1 ? '1 column' : columns(table) + ' columns');
        const name = tableName(table);
        return (name ? name + ', ' : '') + 'table, ' + size;
    }

    function leave() {
        const was = current;
        current = null;
        if (!was || !restore)
            return;
        for (const [name, value] of restore.attributes) {
            if (value === null)
                was.removeAttribute(name);
            else
                was.setAttribute(name, value);
        }
        was.style.setProperty('outline', restore.outline, restore.priority);
        restore = null;
    }

    // Puts the cursor on el, telling a screen reader what it is by the focus's name. A screen
    // reader that reads only the focus says a paragraph as "read only" and a block as
    // "section", and knows no heading's level: a line that is not a row, an item or a link is
    // shown to it as an item while the cursor is on it, its kind said in its name.
    function reach(el, name, role) {
        leave();
        const attributes = new Map();
        const set = (attribute, value) => {
            attributes.set(attribute, el.getAttribute(attribute));
            el.setAttribute(attribute, value);
        };
        if (!el.matches('a[href], area[href], [tabindex]'))
            set('tabindex', '-1');
        if (name)
            set('aria-label', name);
        if (role)
            set('role', role);
        restore = { attributes, outline: el.style.getPropertyValue('outline'),
            priority: el.style.getPropertyPriority('outline') };
        // The ring a sighted friend follows, whatever the page's own style says of focus.
        el.style.setProperty('outline', 'auto 2px', 'important');
        current = el;
        el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        el.focus({ preventScroll: true });
        el.addEventListener('blur', function gone() {
            el.removeEventListener('blur', gone);
            if (current === el)
                leave();
        });
        return document.activeElement === el;
    }

    function headerRow(row) {
        return row.cells.length > 0 && Array.from(row.cells).every((cell) => cell.tagName === 'TH');
    }

    function present(el, kind) {
        // A table is reached at its first row, which says the table's name and size.
        if (kind === 'table') {
            const row = Array.from(el.rows).find((r) => !hidden(r));
            if (!row)
                return false;
            return reach(row, tableSummary(el) + (headerRow(row) ? '' : '. ' + rowName(row)), null);
        }
        if (el.tagName === 'TR')
            return reach(el, rowName(el), null);
        if (isHeading(el))
            return reach(el, clean(el.innerText) + ', heading level ' + headingLevel(el), 'listitem');
        if (kind === 'link' || el.matches('a[href]'))
            return reach(el, null, null);
        const text = ownText(el) || clean(el.innerText);
        return reach(el, text, el.tagName === 'LI' ? null : 'listitem');
    }

    function move(kind, step) {
        if (field(document.activeElement))
            return 'field';
        const from = origin();
        const all = items(kind);
        let target;
        if (!from)
            target = step > 0 ? all[0] : undefined;
        else if (step > 0)
            target = all.find((el) => follows(el, from));
        else
            target = all.slice().reverse().find((el) => precedes(el, from));
        if (!target)
            return 'end';
        return present(target, kind) ? 'moved' : 'end';
    }

    // By cell within the table the cursor is in: dx, dy of one.
    function moveCell(dx, dy) {
        if (field(document.activeElement))
            return 'field';
        const from = origin();
        const table = from && from.closest('table');
        if (!table)
            return 'notable';
        const rows = Array.from(table.rows).filter((row) => !hidden(row));
        let row = from.closest('tr');
        let column = 0;
        const cell = from.closest('td, th');
        if (cell)
            column = cellColumn(cell);
        if (!row) {
            row = rows[0];
            dx = 0;
            dy = 0;
        } else if (!cell) {
            dx = 0;
        }
        let r = rows.indexOf(row) + dy;
        if (r < 0 || r >= rows.length)
            return dy < 0 ? 'top' : 'bottom';
        row = rows[r];
        column += dx;
        if (column < 0)
            return 'rowstart';
        const target = Array.from(row.cells).find((c) => cellColumn(c) <= column
            && column < cellColumn(c) + (c.colSpan || 1));
        if (!target)
            return 'rowend';
        const { names } = columnNames(table);
        return reach(target, cellName(target, names), null) ? 'moved' : 'end';
    }

    const cursor = Object.freeze({ move, moveCell });
    Object.defineProperty(window, 'rungsmithCursor', { value: cursor });
})();
