// The picture of a dictionary: its count table as 14 word lengths by 26 first letters.
'use strict';

// From docs/format.md: 364 little-endian 16-bit counts at offset 24, length
// by length (2 to 15), letter by letter within a length.
const COUNTS_OFFSET = 24;
const MIN_LENGTH = 2;
const MAX_LENGTH = 15;
const LETTERS = 26;
const COUNTS_END = COUNTS_OFFSET + 2 * (MAX_LENGTH - MIN_LENGTH + 1) * LETTERS;
// What the game holds in one bucket.
const BUCKET_LIMIT = 2000;

function letterAt(index) {
  return String.fromCharCode(65 + index);
}

// The counts by [length - 2][letter], or null for a file too short to hold them.
function readCounts(bytes) {
  if (bytes.length < COUNTS_END) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  const rows = [];
  for (let length = MIN_LENGTH; length <= MAX_LENGTH; ++length) {
    const row = [];
    for (let letter = 0; letter < LETTERS; ++letter) {
      row.push(view.getUint16(COUNTS_OFFSET + 2 * ((length - MIN_LENGTH) * LETTERS + letter), true));
    }
    rows.push(row);
  }
  return rows;
}

// The buckets that left words out, from Wordkiln's summary: "length:letter"
// to the words left out, in bucket order.
function bucketsLeftOut(summary) {
  const left = new Map();
  for (const bucket of summary.of('bucket')) left.set(`${bucket.length}:${bucket.letter}`, bucket.left_out);
  return left;
}

function describeBucket(length, letter, count, skipped, fitted) {
  if (fitted) {
    let text = `${length} letters, ${letter}: ${count.toLocaleString('en')} word${count === 1 ? '' : 's'} kept, ` +
      (skipped ? `${skipped.toLocaleString('en')} left out` : 'none left out');
    if (count === BUCKET_LIMIT) text += ', full';
    return text;
  }
  let text = `${length} letters, ${letter}: ${count.toLocaleString('en')} word${count === 1 ? '' : 's'}`;
  if (skipped) text += `, full, ${skipped.toLocaleString('en')} more left out`;
  else if (count > BUCKET_LIMIT) text += `, over the game's limit of ${BUCKET_LIMIT}`;
  else if (count === BUCKET_LIMIT) text += ', full';
  return text;
}

// Arrow keys, Home and End move between the cells, told on the `detail` line;
// one of the cells is in the tab order.
function moveFocus(table, detail, event) {
  const cell = event.target.closest('td');
  if (!cell) return;
  let row = Number(cell.dataset.row);
  let column = Number(cell.dataset.column);
  const rows = MAX_LENGTH - MIN_LENGTH + 1;
  switch (event.key) {
    case 'ArrowLeft': column = Math.max(0, column - 1); break;
    case 'ArrowRight': column = Math.min(LETTERS - 1, column + 1); break;
    case 'ArrowUp': row = Math.max(0, row - 1); break;
    case 'ArrowDown': row = Math.min(rows - 1, row + 1); break;
    case 'Home': column = 0; break;
    case 'End': column = LETTERS - 1; break;
    default: return;
  }
  event.preventDefault();
  const next = table.querySelector(`td[data-row="${row}"][data-column="${column}"]`);
  cell.tabIndex = -1;
  next.tabIndex = 0;
  next.focus();
  // Told here too, not only on focusin: a window without focus gets no focus events.
  detail.textContent = next.getAttribute('aria-label');
}

// `skipped` as bucketsLeftOut gives it; `fitted` for a fitting's
// result, whose squares tell what each bucket kept and left out. Appends the grid, its summary and a
// line that tells the bucket under the pointer or the focus; not to a live
// region, where a screen reader would read out every square.
function showGrid(container, counts, skipped, title, fitted = false) {
  const figure = element('figure', { class: 'grid' });
  figure.append(element('figcaption', {}, title));
  const table = element('table', { role: 'grid', 'aria-label': `${title}: words by length and first letter` });
  const head = element('tr');
  head.append(element('th', { scope: 'col' }, 'Length'));
  for (let letter = 0; letter < LETTERS; ++letter) head.append(element('th', { scope: 'col' }, letterAt(letter)));
  table.append(element('thead'));
  table.tHead.append(head);
  const body = element('tbody');
  const detail = element('p', { class: 'detail', 'aria-hidden': 'true' }, 'Point at a square, or move to it with the arrow keys.');
  let words = 0;
  let full = 0;
  let over = 0;
  let left = 0;
  counts.forEach((row, r) => {
    const length = r + MIN_LENGTH;
    const line = element('tr');
    line.append(element('th', { scope: 'row' }, String(length)));
    row.forEach((count, column) => {
      const letter = letterAt(column);
      const lost = skipped.get(`${length}:${letter}`) || 0;
      const marked = lost > 0 || count > BUCKET_LIMIT;
      // The name tells what the square shows, its mark too.
      const label = describeBucket(length, letter, count, lost, fitted) + (marked ? ' (marked !)' : '');
      const cell = element('td', {
        role: 'gridcell', tabindex: r === 0 && column === 0 ? '0' : '-1', title: label, 'aria-label': label,
        'data-row': String(r), 'data-column': String(column), 'data-count': String(count),
      });
      // On a log scale, so that a bucket of a few words shows too.
      cell.style.setProperty('--fill', String(Math.min(Math.log1p(count) / Math.log1p(BUCKET_LIMIT), 1)));
      if (count > 0) cell.classList.add('used');
      if (marked) {
        cell.classList.add('over');
        cell.dataset.skipped = String(lost);
        cell.append(element('span', { 'aria-hidden': 'true' }, '!'));
        ++over;
        left += lost;
      } else if (count === BUCKET_LIMIT) {
        cell.classList.add('full');
        ++full;
      }
      words += count;
      line.append(cell);
    });
    body.append(line);
  });
  table.append(body);
  const tell = (event) => {
    const cell = event.target.closest('td');
    if (cell) detail.textContent = cell.getAttribute('aria-label');
  };
  table.addEventListener('mouseover', tell);
  table.addEventListener('focusin', tell);
  table.addEventListener('keydown', (event) => moveFocus(table, detail, event));

  let summary = `${words ? plural(words, 'word') : 'No words'}${fitted ? ' kept' : ''}. Each square is one ` +
    `length and first letter, shaded by its words against the game's limit of ${BUCKET_LIMIT} (darkest: full).`;
  if (full) summary += ` ${full} bucket${full === 1 ? ' is' : 's are'} full.`;
  if (over && fitted) {
    summary += ` ${over} bucket${over === 1 ? '' : 's'} marked ! had more: each kept its best ${BUCKET_LIMIT}, ` +
      `${plural(left, 'word')} left out.`;
  } else if (over) {
    summary += ` ${over} bucket${over === 1 ? '' : 's'} marked ! ` +
      (left ? `overflowed: ${left.toLocaleString('en')} words left out.` : `hold more than the game takes.`);
  }
  const scroller = element('div', { class: 'grid-scroll' });
  scroller.append(table);
  figure.append(element('p', { class: 'summary' }, summary), scroller, detail);
  container.append(figure);
}
