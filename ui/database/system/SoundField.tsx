// A music or sound field over a stored sound of any shape.
import { AssetField, type AssetType } from "../../foundation/assets";
import type { SoundChoice } from "../systemFile/systemDocument";
import { shownSound } from "./systemModel";

export interface SoundFieldProps {
  label: string;
  value: unknown;
  assetType: AssetType;
  subDirs?: string[];
  projectPath: string;
  onChoose: (choice: SoundChoice) => void;
  testId?: string;
}

export function SoundField({ label, value, assetType, subDirs, projectPath, onChoose, testId }: SoundFieldProps) {
  const sound = shownSound(value);
  return (
    <div data-testid={testId}>
      <AssetField
        label={label}
        value={sound.name}
        volume={sound.volume}
        pitch={sound.pitch}
        assetType={assetType}
        subDirs={subDirs}
        projectPath={projectPath}
        onChange={(name, extra) => {
          const audio = "volume" in extra ? extra : {};
          onChoose({ name, volume: audio.volume, pitch: audio.pitch });
        }}
      />
    </div>
  );
}
