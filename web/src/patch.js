// Point the game at a dictionary: wordhook on a copy of the game file, the patched copy offered.
'use strict';

(() => {
  const form = document.getElementById('patch-form');
  const input = document.getElementById('patch-file');
  const nameField = document.getElementById('patch-name');
  const region = document.getElementById('patch-result');
  acceptDrops(input);

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    const file = input.files[0];
    if (!file) {
      showProblem(region, 'Choose the game file (SCRABBLE.EXE), or drop it on the box, first.');
      return;
    }
    await whileBusy(form, region, 'wordhook', async () => {
      // The copy in the worker is the one changed; the player's file stays as it is.
      const data = await readInput(file);
      const result = await runProgram('wordhook', [file.name, nameField.value], [{ name: file.name, data }],
        [file.name]);
      showRun(region, 'wordhook', result, [{ name: file.name, label: 'Download the patched', partial: false }]);
    });
  });
})();
